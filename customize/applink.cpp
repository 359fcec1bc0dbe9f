#include "applink.h"

#include "engine_msg.h"
#include "styledlg.h"
#include "styleopsdlg.h"

#include <cstdio>
#include <cstdlib>

int app_xaux_start(xaux_class_t*, aux_data_t* message) {
    // The catalogue the style dialogs work on is about to be replaced.
    StyleOpsDlg_EndAll();
    return CStyleDlg_Start(message->im, message->ic);
}

int app_xaux_draw(xaux_class_t*, aux_data_t* message) {
    int ns =
        message->string_count > 0 && message->string_list != nullptr ? message->string_count : 0;
    const char** strings = nullptr;
    int* lens = nullptr;
    if (ns > 0) {
        strings = static_cast<const char**>(malloc(sizeof(char*) * ns));
        lens = static_cast<int*>(malloc(sizeof(int) * ns));
        if (strings == nullptr || lens == nullptr) {
            fprintf(stderr, "aux: out of memory; message dropped\n");
            free(strings);
            free(lens);
            return 0;
        }
        for (int i = 0; i < ns; i++) {
            strings[i] = message->string_list[i].ptr ? message->string_list[i].ptr : "";
            lens[i] = message->string_list[i].ptr ? message->string_list[i].length : 0;
        }
    }
    int result = engine_reply_dispatch(message->im, message->ic, message->integer_count,
                                       message->integer_list, ns, strings, lens);
    free(strings);
    free(lens);
    return result;
}

int app_xaux_done() {
    StyleOpsDlg_EndAll();
    return CStyleDlg_Done();
}

int app_send(int* ints, int ni, char** strings, int ns) {
    return notify_data_to_engine(ints, ni, strings, ns);
}

void app_connect() {
    xaux_ext_Start = app_xaux_start;
    xaux_ext_Draw = app_xaux_draw;
    xaux_ext_Done = app_xaux_done;
    engine_hooks.send = app_send;
    CStyleDlg_ConnectEngine();
    StyleOpsDlg_Connect();
}
