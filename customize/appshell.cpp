/*
 * Defines the shell's shared objects: context and top-level shell, null until initialization sets
 * them, the title and the fallback font list.
 */
#include "appshell.h"

XtAppContext AppContext = nullptr;
Widget first_window = nullptr;
const char* title = "TEZU12カスタマイザ";

String tezu_fallback_resources[] = {
    const_cast<char*>("*.fontList: -misc-fixed-medium-r-normal--14-*-*-*-*-*-*-*;"
                      "-dt-interface system-medium-r-normal-s*-*-*-*-*-*-*-*-*;"
                      "-*-*-medium-r-normal--14-*-*-*-*-*-*-*:"),
    nullptr,
};
