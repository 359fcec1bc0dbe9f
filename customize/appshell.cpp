#include "appshell.h"

XtAppContext AppContext = nullptr;
Widget first_window = nullptr;
const char* title = "TEZU12カスタマイザ";
