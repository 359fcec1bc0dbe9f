// Windows-style calls the dialogs use on top of Motif: message boxes, small
// setters, list scrolling and the busy cursor.
#pragma once

#include <string>

#include <Xm/Xm.h>

// Answer of the last question box: 100 while it is up, then 1 or 0.
extern int warning_ret;

// One-button warning box "warning" (了解), application modal; rings the bell.
// Returns 0 once it was closed.
int MessageBox(Widget parent, const char* text, const char* title);
// Question box "warning" (了解 / 取消し), application modal: 1 or 0.
int MessageBox2(Widget parent, const char* text, const char* title);
// Answers every box that is up as its last button would (0), from the top.
void AnswerMessageBoxes();

// Toggle on for state >= 1, off otherwise; value-changed callbacks run.
void CheckDlgButton(Widget toggle, int state);
int IsDlgButtonChecked(Widget toggle);
// Text of a text field (or text widget).
void SetDlgItemText(Widget field, const char* text);
// When field still shows exactly what SetDlgItemText gave it but could not
// show all of it (raw: the field's text now), sets *own to the text it was
// given and returns 1; else 0. TezuDlgGetText reads fields through it.
int FieldKeptText(Widget field, const char* raw, std::string* own);
// Label string of a label or button.
void SetDlgItemTextl(Widget label, const char* text);
void ChangeButtonLabel(Widget button, const char* text);

// Scrolls list just enough to show the 1-based item position.
void MakePosVisible(Widget list, int position);

// Busy cursor on the top-level shell and its dialogs; plain on/off.
void busy_on();
void busy_off();

// Text given to these helpers and taken from them is the program's EUC-JP;
// they show it in the locale's code set (widget_text.h). Widget text goes
// through them, never straight to Motif or Xbae.

// Compound string of a text; each "\n" starts a new line.
XmString TezuXmString(const char* text);
// Compound string of a text as it is (a list or drop-down item, a label).
XmString TezuXmStringPlain(const char* text);
// Text of a compound string, at most size - 1 bytes, terminated ("" when it
// has a character EUC-JP lacks).
void TezuXmStringText(XmString s, char* buffer, int size);
// Title of a top-level shell, in compound text.
void TezuSetShellTitle(Widget shell, const char* text);

// Runs the event loop until *result is no longer 100.
void TezuModalWait(const int* result);
