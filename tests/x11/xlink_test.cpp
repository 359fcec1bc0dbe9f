// The aux link against a peer inside the test that plays the input method
// server on a second X connection.
// GoogleTest comes before the X headers, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include "xlink.h"
#include "xlink_xt.h"

#include <X11/Xatom.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "aux_conv.h"
#include "engine_msg.h"

namespace {

using Bytes = std::vector<unsigned char>;

// One record per fake handler call, so tests can check which handlers ran, in what order and with
// what data; ints and strs are filled only for draw.
struct Call {
    std::string what;
    int im;
    int ic;
    std::vector<int> ints;
    std::vector<std::string> strs;
};
// Shared by all fake handlers and cleared in SetUp; an empty list after a delivery means no
// handler was reached.
std::vector<Call> calls;
// Every fake handler returns this, and deliver passes it back. A result of 7 therefore proves the
// handler ran, while 0 means the message was dropped before any handler. SetUp resets it to 1.
int handler_result = 1;

int on_start(xaux_class_t*, aux_data_t* m) {
    calls.push_back({"start", m->im, m->ic, {}, {}});
    return handler_result;
}

int on_draw(xaux_class_t*, aux_data_t* m) {
    Call c = {"draw", m->im, m->ic, {}, {}};
    // Copies the integer list, because the message memory is not kept after the handler returns.
    c.ints.assign(m->integer_list, m->integer_list + m->integer_count);
    for (int i = 0; i < m->string_count; i++) {
        c.strs.emplace_back(m->string_list[i].ptr, m->string_list[i].length);
        // Checks that the byte just past each string's length is a terminating NUL. The wire
        // carried UCS-2, so strs hold the converted text that tests compare with plain literals.
        EXPECT_EQ(m->string_list[i].ptr[m->string_list[i].length], '\0');
    }
    calls.push_back(c);
    return handler_result;
}

// The done handler gets no message, so the record keeps zero ids.
int on_done() {
    calls.push_back({"done", 0, 0, {}, {}});
    return handler_result;
}

// Reinterprets UTF-16 code units as raw bytes in host order, two bytes per unit: u"ab" becomes 4
// bytes. This builds the string form that travels on the wire.
std::string ucs2(const std::u16string& s) {
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

class XLink : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set once for the suite; SetUp turns a missing locale into a failure rather than a skip.
        have_locale_ = setlocale(LC_ALL, "ja_JP.eucJP") != nullptr;
        aux_conv_close();
    }

    void SetUp() override {
        // Without a display the test is skipped; a missing locale is a failure.
        if (!getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set";
        ASSERT_TRUE(have_locale_) << "locale ja_JP.eucJP is missing";
        // Two connections: prog_ runs the code under test and peer_ plays the input method server.
        prog_ = open_display();
        peer_ = open_display();
        ASSERT_NE(prog_, nullptr);
        ASSERT_NE(peer_, nullptr);
        prog_win_ = make_window(prog_);
        peer_win_ = make_window(peer_);
        // The peer claims the server-window selection, so registration finds peer_win_ as the
        // server window.
        XSetSelectionOwner(peer_, atom(AUX_CLASS_NAME AUX_SOWIN_SUFFIX), peer_win_, CurrentTime);
        XSync(peer_, False);
        // Resets the shared call log and result, and installs the fake handlers before each test.
        calls.clear();
        handler_result = 1;
        xaux_ext_Start = on_start;
        xaux_ext_Draw = on_draw;
        xaux_ext_Done = on_done;
    }

    void TearDown() override {
        // Drops the registration's references to the connection before it is closed below.
        xaux_class.display = nullptr;
        xaux_class.extwin = 0;
        xaux_class.sowin = 0;
        if (prog_) XCloseDisplay(prog_);
        if (peer_) XCloseDisplay(peer_);
    }

    // The X server resets when its last client leaves and refuses
    // connections meanwhile: retry for a moment.
    static Display* open_display() {
        // 100 tries at 20 ms each gives up after about two seconds.
        for (int i = 0; i < 100; i++) {
            if (Display* d = XOpenDisplay(nullptr)) return d;
            usleep(20000);
        }
        return nullptr;
    }

    static Window make_window(Display* d) {
        // A 1x1 window that is never mapped; it only owns selections and receives properties and
        // client messages.
        return XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    }

    // Atoms are server-wide, so atoms interned on peer_ equal the ones the customizer interns on
    // prog_.
    Atom atom(const char* name) { return XInternAtom(peer_, name, False); }
    Atom sx(int n) { return msg_atom(AUX_SX_SUFFIX, n); }
    Atom xs(int n) { return msg_atom(AUX_XS_SUFFIX, n); }
    // aux_atom_name must return 1; for example, sx 5 is named AUX_CLASS_NAME "_sx_5", as the first
    // test checks.
    Atom msg_atom(const char* suffix, int n) {
        char name[128];
        EXPECT_EQ(aux_atom_name(name, sizeof name, AUX_CLASS_NAME, suffix, n), 1);
        return atom(name);
    }
    Atom class_atom() { return atom(AUX_CLASS_NAME); }

    // A server -> customizer property.
    Bytes message(int type, int im, int ic, const std::vector<int32_t>& ints,
                  const std::vector<std::string>& strs, uint32_t cls = 0) {
        // A nonzero cls replaces the class atom, so tests can forge messages that belong to
        // another class.
        AuxWireHeader head = {};
        head.class_atom = cls ? cls : static_cast<uint32_t>(class_atom());
        head.type = type;
        head.aux_index = AUX_INDEX;
        head.im = im;
        head.ic = ic;
        std::vector<AuxWireString> ws;
        for (const std::string& s : strs) {
            ws.push_back({reinterpret_cast<const unsigned char*>(s.data()), s.size()});
        }
        int ni = static_cast<int>(ints.size());
        int ns = static_cast<int>(ws.size());
        // The buffer is sized exactly, and the encoder must fill all of it, returning that byte
        // count.
        Bytes b(aux_wire_size_to_program(ni, ws.data(), ns));
        EXPECT_EQ(encode_to_program(&head, ints.data(), ni, ws.data(), ns, b.data(), b.size()),
                  b.size());
        return b;
    }

    // Replaces the property sx(n) on w as 8-bit STRING data, then syncs so it exists before any
    // client message names it.
    void put(Window w, int n, const Bytes& b) {
        XChangeProperty(peer_, w, sx(n), XA_STRING, 8, PropModeReplace, b.data(),
                        static_cast<int>(b.size()));
        XSync(peer_, False);
    }

    // The peer sends a client message to the customizer's window; the
    // customizer processes it. Returns the handler's result.
    int deliver(long type, long word4 = 0, Atom message_type = 0, long cls = 0, long ids = 0) {
        // Word layout: l[0] class atom, l[1] ids with im in the high 16 bits and ic in the low 16,
        // l[2] AUX_INDEX, l[3] message type, and l[4] the property atom for draw.
        XEvent ev = {};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = prog_win_;
        ev.xclient.message_type = message_type ? message_type : sx(0);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = cls ? cls : static_cast<long>(class_atom());
        ev.xclient.data.l[1] = ids;
        ev.xclient.data.l[2] = AUX_INDEX;
        ev.xclient.data.l[3] = type;
        ev.xclient.data.l[4] = word4;
        // With an empty event mask the event goes to the client that created prog_win_, which is
        // the prog_ connection.
        XSendEvent(peer_, prog_win_, False, NoEventMask, &ev);
        // Flushes the send on peer_, then round-trips prog_ so the event is queued locally for the
        // non-blocking check below.
        XSync(peer_, False);
        XSync(prog_, False);
        XEvent got;
        if (!XCheckTypedWindowEvent(prog_, prog_win_, ClientMessage, &got)) {
            ADD_FAILURE() << "the client message did not arrive";
            return -1;
        }
        // Feeds the event straight to the dispatcher instead of running an event loop.
        return xaux_ext_process_client_message(prog_, &got.xclient);
    }

    // The next message the customizer sent, as the peer sees it.
    bool receive(XClientMessageEvent* cm, Bytes* prop) {
        // Flushes whatever the customizer sent, then round-trips peer_ to pull in its client
        // message.
        XSync(prog_, False);
        XSync(peer_, False);
        XEvent ev;
        if (!XCheckTypedWindowEvent(peer_, peer_win_, ClientMessage, &ev)) return false;
        *cm = ev.xclient;
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        // Reads the property named in l[4] whole and leaves it in place; the length is counted in
        // 32-bit units, so 0x7fffffff covers everything.
        if (XGetWindowProperty(peer_, peer_win_, static_cast<Atom>(cm->data.l[4]), 0, 0x7fffffff,
                               False, AnyPropertyType, &type, &format, &n, &after,
                               &data) != Success ||
            !data) {
            return false;
        }
        EXPECT_EQ(type, XA_STRING);
        EXPECT_EQ(format, 8);
        prop->assign(data, data + n);
        XFree(data);
        return true;
    }

    // Returns notify_data_to_engine's result: 1 when the message was sent or was empty, 0 when it
    // was dropped, as the tests below show.
    int send(std::vector<int> ints, std::vector<const char*> strs) {
        return notify_data_to_engine(ints.data(), static_cast<int>(ints.size()),
                                     const_cast<char**>(strs.data()),
                                     static_cast<int>(strs.size()));
    }

    // Static because it is set once in SetUpTestSuite.
    static bool have_locale_;
    Display* prog_ = nullptr;
    Display* peer_ = nullptr;
    Window prog_win_ = 0;
    Window peer_win_ = 0;
};
bool XLink::have_locale_ = false;

// Registration takes the extwin selection and finds the server window. It starts the outgoing
// rotation at 1 and fills both atom tables through index 63.
TEST_F(XLink, RegistersOnceAndASecondInstanceFails) {
    ASSERT_EQ(xaux_ext_init_classes(prog_, &xaux_class, prog_win_), 1);
    EXPECT_EQ(XGetSelectionOwner(peer_, atom(AUX_CLASS_NAME AUX_EXTWIN_SUFFIX)), prog_win_);
    EXPECT_EQ(xaux_class.extwin, prog_win_);
    EXPECT_EQ(xaux_class.sowin, peer_win_);
    EXPECT_EQ(xaux_class.xs_acc, 1);
    EXPECT_EQ(xaux_class.atom_sx[0], sx(0));
    EXPECT_EQ(xaux_class.atom_xs[63], xs(63));
    char* name = XGetAtomName(prog_, xaux_class.atom_sx[5]);
    EXPECT_STREQ(name, AUX_CLASS_NAME "_sx_5");
    XFree(name);

    Display* second = open_display();
    ASSERT_NE(second, nullptr);
    // A fresh class record with the same name and index, registered from a third connection, must
    // get 0 and leave the selection with prog_win_.
    xaux_class_t other = {AUX_CLASS_NAME, AUX_INDEX, nullptr, 0, 0, 0, 0, 0, {}, 1, {}, 1};
    EXPECT_EQ(xaux_ext_init_classes(second, &other, make_window(second)), 0);
    EXPECT_EQ(other.extwin, 0u);
    EXPECT_EQ(XGetSelectionOwner(peer_, atom(AUX_CLASS_NAME AUX_EXTWIN_SUFFIX)), prog_win_);
    XCloseDisplay(second);
    EXPECT_TRUE(calls.empty());
}

// Messages the server left on its own window before we registered run during
// registration, in order, up to the first missing property.
TEST_F(XLink, RunsMessagesLeftBeforeRegistration) {
    // Property 3 is missing, so processing stops after 2, and the done message in property 4 never
    // runs.
    put(peer_win_, 1, message(AUX_START, 3, 4, {}, {}));
    put(peer_win_, 2, message(AUX_DRAW, 3, 4, {2305, 0, 1}, {ucs2(u"スタイルⅢ")}));
    put(peer_win_, 4, message(AUX_DONE, 3, 4, {}, {}));
    ASSERT_EQ(xaux_ext_init_classes(prog_, &xaux_class, prog_win_), 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "start");
    EXPECT_EQ(calls[0].im, 3);
    EXPECT_EQ(calls[0].ic, 4);
    EXPECT_EQ(calls[1].what, "draw");
    EXPECT_EQ(calls[1].ints, std::vector<int>({2305, 0, 1}));
    EXPECT_EQ(calls[1].strs, std::vector<std::string>({"スタイルⅢ"}));
}

TEST_F(XLink, ReceivesStartDrawAndDone) {
    ASSERT_EQ(xaux_ext_init_classes(prog_, &xaux_class, prog_win_), 1);
    handler_result = 7;
    // The ids 0x8001 and 0x0203 are packed into l[1]; the returned 7 shows deliver hands back the
    // handler's result.
    EXPECT_EQ(deliver(AUX_START, 0, 0, 0, (0x8001L << 16) | 0x0203), 7);

    // The draw body sits on the customizer's own window under sx(9), and word 4 names it. An empty
    // string is included to check zero-length strings.
    put(prog_win_, 9,
        message(AUX_DRAW, 5, 6, {2305, 1, 2, -3},
                {ucs2(u"a.sty"), ucs2(u"カスタマイズ"), "", ucs2(u"－Ⅲ")}));
    EXPECT_EQ(deliver(AUX_DRAW, static_cast<long>(sx(9))), 7);
    EXPECT_EQ(deliver(AUX_DONE), 7);

    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].what, "start");
    EXPECT_EQ(calls[0].im, 0x8001);
    EXPECT_EQ(calls[0].ic, 0x0203);
    EXPECT_EQ(calls[1].what, "draw");
    EXPECT_EQ(calls[1].im, 5);
    EXPECT_EQ(calls[1].ic, 6);
    EXPECT_EQ(calls[1].ints, std::vector<int>({2305, 1, 2, -3}));
    EXPECT_EQ(calls[1].strs, std::vector<std::string>({"a.sty", "カスタマイズ", "", "－Ⅲ"}));
    EXPECT_EQ(calls[2].what, "done");
}

// The customizer keeps its cached server window until a start message arrives, which looks up the
// selection owner again.
TEST_F(XLink, StartLooksUpTheServerWindowAgain) {
    ASSERT_EQ(xaux_ext_init_classes(prog_, &xaux_class, prog_win_), 1);
    Window old_win = peer_win_;
    peer_win_ = make_window(peer_);
    XSetSelectionOwner(peer_, atom(AUX_CLASS_NAME AUX_SOWIN_SUFFIX), peer_win_, CurrentTime);
    XSync(peer_, False);
    EXPECT_EQ(xaux_class.sowin, old_win);
    deliver(AUX_START);
    EXPECT_EQ(xaux_class.sowin, peer_win_);

    // receive reads peer_win_, which now holds the new window, so the message must arrive there.
    ASSERT_EQ(send({0}, {}), 1);
    XClientMessageEvent cm;
    Bytes prop;
    EXPECT_TRUE(receive(&cm, &prop)) << "the message goes to the new server window";
}

TEST_F(XLink, IgnoresForeignAndUnknownMessages) {
    ASSERT_EQ(xaux_ext_init_classes(prog_, &xaux_class, prog_win_), 1);
    // Property 3 holds a start message whose header carries a foreign class atom; the last case
    // names it.
    put(prog_win_, 3, message(AUX_START, 1, 1, {}, {}, static_cast<uint32_t>(sx(5))));
    // A well-formed draw message under a name that is not one of ours.
    Atom other = atom("TEZU_TEST_OTHER");
    Bytes draw = message(AUX_DRAW, 1, 1, {2305}, {});
    XChangeProperty(peer_, prog_win_, other, XA_STRING, 8, PropModeReplace, draw.data(),
                    static_cast<int>(draw.size()));
    XSync(peer_, False);
    struct {
        const char* what;
        long type;
        long word4;
        Atom message_type;
        long cls;
    } cases[] = {
        {"unknown type", 7, 0, 0, 0},
        {"type 0", 0, 0, 0, 0},
        {"foreign class atom", AUX_START, 0, 0, static_cast<long>(sx(5))},
        {"foreign message type", AUX_START, 0, xs(0), 0},
        {"draw naming another property", AUX_DRAW, static_cast<long>(other), 0, 0},
        {"start property of another class", AUX_DRAW, static_cast<long>(sx(3)), 0, 0},
    };
    // Every case must return 0 and reach no handler. Stderr is captured only to keep any log lines
    // out of the output.
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(deliver(c.type, c.word4, c.message_type, c.cls), 0) << c.what;
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(calls.empty()) << c.what;
    }
}

// A property shorter than what its header declares is dropped with a line on
// standard error, and the link goes on.
TEST_F(XLink, DropsMalformedProperties) {
    ASSERT_EQ(xaux_ext_init_classes(prog_, &xaux_class, prog_win_), 1);
    Bytes good = message(AUX_DRAW, 1, 2, {2305, 0, 1}, {ucs2(u"ab"), ucs2(u"キー")});
    // Overwrites one 16-bit field at a byte offset. By the case names, offset 28 is the integer
    // count, 30 the string count and 44 the first string's length.
    auto patched = [&](size_t offset, uint16_t value) {
        Bytes b = good;
        memcpy(&b[offset], &value, 2);
        return b;
    };
    struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"shorter than the header", Bytes(good.begin(), good.begin() + 20)},
        {"integers cut off", Bytes(good.begin(), good.begin() + 40)},
        {"last string cut off", Bytes(good.begin(), good.end() - 1)},
        {"integer count lies", patched(28, 200)},
        {"string count lies", patched(30, 3)},
        {"string length lies", patched(44, 0x4000)},
    };
    for (const auto& c : cases) {
        put(prog_win_, 2, c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(deliver(AUX_DRAW, static_cast<long>(sx(2))), 0) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("aux protocol error; malformed property"), std::string::npos)
            << c.what << ": " << err;
        EXPECT_TRUE(calls.empty()) << c.what;
    }

    // Eight zero items in format 32, which Xlib takes as longs. The rejection must mention "format
    // 32".
    long words[8] = {};
    XChangeProperty(peer_, prog_win_, sx(2), XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(words), 8);
    XSync(peer_, False);
    testing::internal::CaptureStderr();
    EXPECT_EQ(deliver(AUX_DRAW, static_cast<long>(sx(2))), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("format 32"), std::string::npos);
    EXPECT_TRUE(calls.empty());

    // The intact message still works after all the bad ones, so the link was not left broken.
    put(prog_win_, 2, good);
    EXPECT_EQ(deliver(AUX_DRAW, static_cast<long>(sx(2))), 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].strs, std::vector<std::string>({"ab", "キー"}));
}

TEST_F(XLink, SendsPropertyAndClientMessage) {
    ASSERT_EQ(xaux_ext_init_classes(prog_, &xaux_class, prog_win_), 1);
    // These ids go out packed into l[1] of the outgoing client message.
    im_id = 0x8001;
    ic_id = 0x0203;
    // The strings are given in the locale's encoding and come back as UCS-2 on the wire. The
    // message type is AUX_SETVALUE, and the first message uses property xs(1).
    ASSERT_EQ(send({2306, 3, 2}, {"a.sty", "カスタマイズ", "キー", ""}), 1);
    XClientMessageEvent cm;
    Bytes prop;
    ASSERT_TRUE(receive(&cm, &prop));
    EXPECT_EQ(cm.message_type, xs(0));
    EXPECT_EQ(cm.format, 32);
    EXPECT_EQ(static_cast<Atom>(cm.data.l[0]), class_atom());
    EXPECT_EQ((cm.data.l[1] >> 16) & 0xFFFF, 0x8001);
    EXPECT_EQ(cm.data.l[1] & 0xFFFF, 0x0203);
    EXPECT_EQ(cm.data.l[2], AUX_INDEX);
    EXPECT_EQ(cm.data.l[3], AUX_SETVALUE);
    EXPECT_EQ(static_cast<Atom>(cm.data.l[4]), xs(1));

    AuxWireMsg m;
    ASSERT_EQ(decode_from_program(prop.data(), prop.size(), &m), 1);
    // The decoder consumed every byte, so nothing trails the message.
    EXPECT_EQ(m.used, prop.size());
    EXPECT_EQ(m.head.class_atom, static_cast<uint32_t>(class_atom()));
    EXPECT_EQ(m.head.im, 0x8001);
    EXPECT_EQ(m.head.ic, 0x0203);
    ASSERT_EQ(m.integer_count, 3);
    EXPECT_EQ(aux_wire_integer(&m, 0), 2306);
    EXPECT_EQ(aux_wire_integer(&m, 2), 2);
    std::vector<std::string> strs;
    const unsigned char* cursor = m.strings;
    AuxWireString s;
    while (aux_wire_next_string(&m, &cursor, &s)) {
        strs.emplace_back(reinterpret_cast<const char*>(s.text), s.length);
        // Each string is padded with zero bytes up to aux_wire_pad(length).
        for (int i = 0; i < aux_wire_pad(s.length); i++) EXPECT_EQ(s.text[s.length + i], 0);
    }
    EXPECT_EQ(strs,
              std::vector<std::string>({ucs2(u"a.sty"), ucs2(u"カスタマイズ"), ucs2(u"キー"), ""}));
}

// Outgoing properties rotate over numbers 1 to 63; a message with nothing in
// it is not sent and does not move the rotation.
TEST_F(XLink, SixtyFourthMessageReusesPropertyOne) {
    ASSERT_EQ(xaux_ext_init_classes(prog_, &xaux_class, prog_win_), 1);
    // An empty message returns 1, but no property or client message is sent.
    EXPECT_EQ(send({}, {}), 1);
    XClientMessageEvent cm;
    Bytes prop;
    EXPECT_FALSE(receive(&cm, &prop));
    // Sends 0 to 62 use xs(1) to xs(63), and send 63 wraps back to xs(1); afterwards the next
    // number to use is 2.
    for (int i = 0; i < 64; i++) {
        ASSERT_EQ(send({0}, {}), 1);
        ASSERT_TRUE(receive(&cm, &prop)) << i;
        EXPECT_EQ(static_cast<Atom>(cm.data.l[4]), xs(i % 63 + 1)) << i;
    }
    EXPECT_EQ(xaux_class.xs_acc, 2);
}

// No server to send to: dropped with a line on standard error, and the
// rotation stays where it was.
TEST_F(XLink, DropsMessagesWithoutAServer) {
    // The peer gives up the server selection, so registration finds no server window.
    XSetSelectionOwner(peer_, atom(AUX_CLASS_NAME AUX_SOWIN_SUFFIX), None, CurrentTime);
    XSync(peer_, False);
    ASSERT_EQ(xaux_ext_init_classes(prog_, &xaux_class, prog_win_), 1);
    EXPECT_EQ(xaux_class.sowin, 0u);
    testing::internal::CaptureStderr();
    // Returns 0, logs a line, and leaves the rotation at 1.
    EXPECT_EQ(send({0}, {}), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no input method server"),
              std::string::npos);
    EXPECT_EQ(xaux_class.xs_acc, 1);
}

// The server window vanishing under a send is reported, not fatal; the next
// send looks for a server again.
TEST_F(XLink, SurvivesAVanishedServerWindow) {
    ASSERT_EQ(xaux_ext_init_classes(prog_, &xaux_class, prog_win_), 1);
    ASSERT_EQ(xaux_class.sowin, peer_win_);
    // The window dies after registration. The send itself still returns 1, because the error only
    // comes back from the server later.
    XDestroyWindow(peer_, peer_win_);
    XSync(peer_, False);
    testing::internal::CaptureStderr();
    EXPECT_EQ(send({0}, {}), 1);
    // This round trip brings the X error back to prog_, where it is reported and clears sowin.
    XSync(prog_, False);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("input method server window"), std::string::npos) << err;
    EXPECT_EQ(xaux_class.sowin, 0u);
    testing::internal::CaptureStderr();
    // The destroyed window no longer owns the selection, so the new lookup finds no server and the
    // send fails.
    EXPECT_EQ(send({0}, {}), 0);
    testing::internal::GetCapturedStderr();
}

// The widget and client data passed are null, so the display is set in the event itself.
TEST_F(XLink, XtHandlerForwardsOnlyClientMessages) {
    ASSERT_EQ(xaux_ext_init_classes(prog_, &xaux_class, prog_win_), 1);
    XEvent ev = {};
    ev.type = PropertyNotify;
    ev.xproperty.display = prog_;
    ev.xproperty.window = prog_win_;
    ev.xproperty.atom = sx(1);
    Boolean cont = True;
    xaux_ext_event_handler(nullptr, nullptr, &ev, &cont);
    EXPECT_TRUE(calls.empty());

    ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = prog_;
    ev.xclient.window = prog_win_;
    ev.xclient.message_type = sx(0);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(class_atom());
    // With l[1] and l[2] left at zero, this done message still reaches on_done.
    ev.xclient.data.l[3] = AUX_DONE;
    xaux_ext_event_handler(nullptr, nullptr, &ev, &cont);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "done");
}

}  // namespace
