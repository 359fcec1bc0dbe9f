// Shared by the widget tests: the toolkit opened once per process, modal
// loops answered from timers, and buttons pressed by widget name.
#pragma once

#include <gtest/gtest.h>

#include "appshell.h"
#include "style_catalog.h"
#include "applink.h"
#include "engine_msg.h"
#include "styledlg.h"
#include "widget_text.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Opens the display and the application shell once; false without DISPLAY.
// Messages the window sent, recorded by fake_send in place of the X link.
struct Sent {
    std::vector<int> ints;
    std::vector<std::string> strings;
};
inline std::vector<Sent> sent;

inline int fake_send(int* ints, int ni, char** strings, int ns) {
    Sent m;
    m.ints.assign(ints, ints + ni);
    for (int i = 0; i < ns; i++) m.strings.push_back(strings[i]);
    sent.push_back(m);
    return 1;
}

// Builds the style list window once per test program, wired to the engine.
inline void ui_build_style_window() {
    static bool built = false;
    if (built) return;
    tezu_users_directory = "/nonexistent/users";
    CStyleDlg_onInitDialog();
    app_connect();
    // Tests give the window fake tables where they need them.
    EngineHooks window_only = {};
    window_only.busy_on = engine_hooks.busy_on;
    window_only.busy_off = engine_hooks.busy_off;
    window_only.style_list_refresh = engine_hooks.style_list_refresh;
    window_only.add_style_reply = engine_hooks.add_style_reply;
    window_only.dir_entry_reply = engine_hooks.dir_entry_reply;
    engine_hooks = window_only;
    XtRealizeWidget(first_window);
    built = true;
}

inline bool ui_open() {
    static bool opened = false;
    if (opened) return true;
    const char* display = getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') return false;
    // The program runs under an EUC-JP locale, or the one TEZU_TEST_LOCALE
    // names (ctest runs the widget tests again under ja_JP.UTF-8); C where it
    // is missing.
    const char* locale = getenv("TEZU_TEST_LOCALE");
    if (locale == nullptr || locale[0] == '\0') locale = "ja_JP.eucJP";
    // As the program: the locale from the environment, through Xt.
    unsetenv("LC_ALL");
    setenv("LANG", locale, 1);
    if (setlocale(LC_ALL, locale) == nullptr) setenv("LANG", "C", 1);
    XtSetLanguageProc(nullptr, nullptr, nullptr);
    TezuWidgetTextReset();
    static char name[] = "x11test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    first_window = XtVaAppInitialize(&AppContext, "TabBookTest", nullptr, 0, &argc, argv,
                                     tezu_fallback_resources, XmNmappedWhenManaged, False, nullptr);
    opened = true;
    return true;
}

#define UI_REQUIRE()                                          \
    do {                                                      \
        if (!ui_open()) GTEST_SKIP() << "DISPLAY is not set"; \
    } while (0)

// Presses a push button as a click would: its activate callbacks run with a
// real callback structure.
inline void ui_press(Widget button) {
    XmPushButtonCallbackStruct cbs = {};
    cbs.reason = XmCR_ACTIVATE;
    cbs.click_count = 1;
    XtCallCallbacks(button, XmNactivateCallback, &cbs);
}

// Button `which` (XmDIALOG_OK_BUTTON...) of the message box named name under
// parent, or null while there is none.
inline Widget ui_box_button(Widget parent, const char* name, unsigned char which) {
    char path[128];
    snprintf(path, sizeof path, "*%s", name);
    Widget box = XtNameToWidget(parent, path);
    if (box == nullptr || !XtIsManaged(box)) return nullptr;
    return XmMessageBoxGetChild(box, which);
}

// Steps run one per timer tick while modal loops run. A step returns false
// to be tried again on the next tick (its window is not up yet). The timer is
// armed again before each step, so a step may itself open a modal loop.
class UiScript {
public:
    explicit UiScript(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {}
    ~UiScript() {
        if (armed_) XtRemoveTimeOut(id_);
    }
    void start(unsigned long first_ms = 30) { arm(first_ms); }
    bool finished() const { return next_ >= steps_.size(); }

private:
    static void tick(XtPointer client, XtIntervalId*) {
        UiScript* s = static_cast<UiScript*>(client);
        s->armed_ = false;
        if (s->finished()) return;
        s->arm(20);
        size_t i = s->next_;
        int tries = ++s->tries_;
        if (tries > 250) {  // about 5 s: give up on this step
            // A modal loop may wait for this step forever: end the test run.
            fprintf(stderr, "script step %zu never became possible\n", i);
            exit(1);
        }
        // The step counts as taken while it runs: it may open a modal loop
        // in which the following steps run.
        s->next_ = i + 1;
        s->tries_ = 0;
        if (!s->steps_[i]()) {
            s->next_ = i;
            s->tries_ = tries;
        }
    }
    void arm(unsigned long ms) {
        id_ = XtAppAddTimeOut(AppContext, ms, tick, this);
        armed_ = true;
    }

    std::vector<std::function<bool()>> steps_;
    size_t next_ = 0;
    int tries_ = 0;
    XtIntervalId id_ = 0;
    bool armed_ = false;
};

// Runs the event loop until done() or about timeout_ms have passed.
inline bool ui_pump_until(const std::function<bool()>& done, int timeout_ms = 3000) {
    bool expired = false;
    XtIntervalId id = XtAppAddTimeOut(
        AppContext, timeout_ms, [](XtPointer p, XtIntervalId*) { *static_cast<bool*>(p) = true; },
        &expired);
    while (!done() && !expired) XtAppProcessEvent(AppContext, XtIMAll);
    if (!expired) XtRemoveTimeOut(id);
    return done();
}

// Text a widget gave (locale's code set) as the program's EUC-JP, and back.
inline std::string ui_own(const char* widget_text) {
    std::string own;
    EXPECT_EQ(TezuTextFromWidget(widget_text, &own), 1) << "widget text not convertible";
    return own;
}
inline std::string ui_shown(const std::string& own) {
    std::string shown;
    TezuTextToWidget(own.c_str(), &shown);
    return shown;
}

// Text of a compound string (as the program's EUC-JP) with its line
// separators as "\n".
inline std::string ui_xmstring_text(XmString s) {
    if (s == nullptr) return "";
    XmString sep = XmStringSeparatorCreate();
    Arg args[3];
    int n = 0;
    XtSetArg(args[n], XmNincludeStatus, XmINSERT);
    n++;
    XtSetArg(args[n], XmNsubstitute, sep);
    n++;
    XtSetArg(args[n], XmNpattern, const_cast<char*>("\n"));
    n++;
    XmParseMapping newline = XmParseMappingCreate(args, n);
    char* text = static_cast<char*>(
        XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, &newline, 1, XmOUTPUT_ALL));
    std::string t = ui_own(text ? text : "");
    XtFree(text);
    XmParseMappingFree(newline);
    XmStringFree(sep);
    return t;
}

// A compound-string resource of w (its label by default) as text.
inline std::string ui_label(Widget w, const char* resource = XmNlabelString) {
    XmString s = nullptr;
    XtVaGetValues(w, resource, &s, nullptr);
    std::string t = ui_xmstring_text(s);
    XmStringFree(s);
    return t;
}

// Text of a text field.
inline std::string ui_field_text(Widget w) {
    char* t = XmTextFieldGetString(w);
    std::string s = ui_own(t ? t : "");
    XtFree(t);
    return s;
}

// Text of item pos (1-based) of a list.
inline std::string ui_list_item(Widget list, int pos) {
    XmStringTable items = nullptr;
    int count = 0;
    XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
    if (pos < 1 || pos > count) return "<none>";
    char* text = static_cast<char*>(XmStringUnparse(items[pos - 1], nullptr, XmCHARSET_TEXT,
                                                    XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    std::string s = ui_own(text ? text : "");
    XtFree(text);
    return s;
}

// Dispatches every event the X server has sent so far (a dispatched event may
// open a modal loop; the script's timers run in it).
inline void ui_settle() {
    Display* d = XtDisplay(first_window);
    for (int round = 0; round < 3; round++) {
        XSync(d, False);
        while (XtAppPending(AppContext) & XtIMXEvent) XtAppProcessEvent(AppContext, XtIMXEvent);
    }
}

// Gives the window of shell the keyboard, as a window manager does for the
// window that comes up; true once Motif has it.
inline bool ui_give_keyboard(Widget shell) {
    Display* d = XtDisplay(shell);
    XWindowAttributes a;
    if (!XtIsRealized(shell) || !XGetWindowAttributes(d, XtWindow(shell), &a) ||
        a.map_state != IsViewable)
        return false;
    XSetInputFocus(d, XtWindow(shell), RevertToParent, CurrentTime);
    ui_settle();
    return true;
}

// Presses and releases key on the keyboard (XTest), with Shift when shift,
// and dispatches what follows.
inline void ui_key(KeySym key, bool shift = false) {
    Display* d = XtDisplay(first_window);
    KeyCode code = XKeysymToKeycode(d, key);
    KeyCode shift_code = XKeysymToKeycode(d, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(d, shift_code, True, 0);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    if (shift) XTestFakeKeyEvent(d, shift_code, False, 0);
    ui_settle();
}

// Presses key while modifier (XK_Control_L...) is held, and dispatches what
// follows.
inline void ui_chord(KeySym modifier, KeySym key) {
    Display* d = XtDisplay(first_window);
    KeyCode mod_code = XKeysymToKeycode(d, modifier);
    KeyCode code = XKeysymToKeycode(d, key);
    XTestFakeKeyEvent(d, mod_code, True, 0);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    XTestFakeKeyEvent(d, mod_code, False, 0);
    ui_settle();
}

// Types ASCII letters, digits and dots.
inline void ui_type(const char* text) {
    for (const char* p = text; *p; p++) {
        char name[2] = {*p, 0};
        ui_key(*p == '.' ? XK_period : XStringToKeysym(name));
    }
}

// Name of the widget that has Motif's keyboard focus in w's window, or "".
inline std::string ui_focus_name(Widget w) {
    Widget f = XmGetFocusWidget(w);
    return f != nullptr ? XtName(f) : "";
}
