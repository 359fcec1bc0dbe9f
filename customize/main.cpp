// The customizer: builds the style list window hidden, registers its shell as
// the aux window of the input method server and waits for the server's start.
#include "appshell.h"
#include "applink.h"
#include "aux_class.h"
#include "dlgutil.h"
#include "helpview.h"
#include "style_catalog.h"
#include "styledlg.h"
#include "xlink.h"
#include "xlink_xt.h"

#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xmu/Editres.h>
#include <X11/Xutil.h>
#include <Xm/MwmUtil.h>
#include <Xm/Xm.h>
#include <cstdio>
#include <cstring>

namespace {

struct AppResources {
    String users_directory;
};

XtResource app_resources[] = {
    {const_cast<char*>("usersDirectory"), const_cast<char*>("UsersDirectory"), XtRString,
     sizeof(String), XtOffsetOf(AppResources, users_directory), XtRString,
     const_cast<char*>(TEZU_DEFAULT_USERS_DIRECTORY)},
};

char users_directory[1024];

// Root of the per-user folders from the usersDirectory resource.
void read_app_resources() {
    AppResources res = {nullptr};
    XtGetApplicationResources(first_window, &res, app_resources, XtNumber(app_resources), nullptr,
                              0);
    const char* dir = res.users_directory && res.users_directory[0] ? res.users_directory
                                                                    : TEZU_DEFAULT_USERS_DIRECTORY;
    if (snprintf(users_directory, sizeof users_directory, "%s", dir) >=
        static_cast<int>(sizeof users_directory)) {
        fprintf(stderr, "usersDirectory too long; using %s\n", TEZU_DEFAULT_USERS_DIRECTORY);
        snprintf(users_directory, sizeof users_directory, "%s", TEZU_DEFAULT_USERS_DIRECTORY);
    }
    tezu_users_directory = users_directory;
}

void usage(FILE* f) {
    fprintf(f,
            "usage: tezu12-customizer [Xt options]\n"
            "The settings window of the TEZU12 Japanese input method: your styles, their keys\n"
            "and their romaji table.\n"
            "\n"
            "You do not start it yourself: the input method server starts it and shows its\n"
            "window when you ask to customize your input (to try it without the real server,\n"
            "run the stand-in tezu12-imserver with --customizer PATH --show). Started alone, it\n"
            "waits for the server.\n"
            "\n"
            "Options: Xt's standard ones, such as -display NAME and -xrm 'RESOURCE: VALUE'.\n"
            "\n"
            "X resources (class TabBookTest):\n"
            "  fontList        font sets of every widget (default: 14-pixel misc fixed fonts)\n"
            "  usersDirectory  folder holding <login>/tezu12.conf (default %s)\n"
            "  helpBasepath    base URL of the help pages\n"
            "                  (default file:/usr/lib/im/locale/ja/zeroridide/help/)\n"
            "  helpLauncher    program given a help page URL when /usr/dt/bin/dtaction is\n"
            "                  missing (default xdg-open; empty turns help off)\n",
            TEZU_DEFAULT_USERS_DIRECTORY);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-help") == 0 ||
            strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return 0;
        }
    }

    // 1. Locale from the environment.
    XtSetLanguageProc(nullptr, nullptr, nullptr);

    // 2. Application context and the top-level shell.
    first_window = XtVaAppInitialize(&AppContext, "TabBookTest", nullptr, 0, &argc, argv,
                                     tezu_fallback_resources, nullptr);
    // Xt took its own options: anything left is unknown.
    if (argc > 1) {
        fprintf(stderr, "tezu12-customizer: unknown option %s\n\n", argv[1]);
        usage(stderr);
        return 2;
    }
    read_app_resources();
    app_connect();
    Display* display = XtDisplay(first_window);

    // 3. Title in compound text; border, title bar and window menu; move only.
    TezuSetShellTitle(first_window, title);
    XtVaSetValues(first_window, XmNmwmDecorations,
                  MWM_DECOR_BORDER | MWM_DECOR_TITLE | MWM_DECOR_MENU, XmNmwmFunctions,
                  MWM_FUNC_MOVE, nullptr);

    // 4. The process ends with the shell; editres support.
    XtAddCallback(first_window, XmNdestroyCallback, CStyleDlg_OnDestroy, nullptr);
    XtAddEventHandler(first_window, NoEventMask, True, _XEditResCheckMessages, nullptr);

    // 5. The style list window, hidden.
    CStyleDlg_onInitDialog();

    // 6. Help.
    TezuHelpInit(first_window, AUX_CLASS_NAME);

    // 7. The shell's window exists but is not shown.
    XtVaSetValues(first_window, XmNmappedWhenManaged, False, nullptr);
    XtRealizeWidget(first_window);

    // 8. Empty WM_COMMAND.
    XSetCommand(display, XtWindow(first_window), nullptr, 0);

    // 9. Register as the aux window; a second customizer ends here.
    if (!xaux_ext_init_classes(display, &xaux_class, XtWindow(first_window))) return 0;
    if (xaux_class.sowin == 0) {
        fprintf(stderr,
                "tezu12-customizer: waiting for the input method server; it shows this window "
                "when you ask to customize your input\n");
    }

    // 10. Server messages: property changes and (non-maskable) client messages.
    XtAddEventHandler(first_window, PropertyChangeMask, False, xaux_ext_event_handler, nullptr);
    XtAddEventHandler(first_window, NoEventMask, True, xaux_ext_event_handler, nullptr);

    // 11.
    XtAppMainLoop(AppContext);
    return 0;
}
