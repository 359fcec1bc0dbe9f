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

}  // namespace

int main(int argc, char** argv) {
    // 1. Locale from the environment.
    XtSetLanguageProc(nullptr, nullptr, nullptr);

    // 2. Application context and the top-level shell.
    first_window = XtVaAppInitialize(&AppContext, "TabBookTest", nullptr, 0, &argc, argv,
                                     tezu_fallback_resources, nullptr);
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

    // 10. Server messages: property changes and (non-maskable) client messages.
    XtAddEventHandler(first_window, PropertyChangeMask, False, xaux_ext_event_handler, nullptr);
    XtAddEventHandler(first_window, NoEventMask, True, xaux_ext_event_handler, nullptr);

    // 11.
    XtAppMainLoop(AppContext);
    return 0;
}
