// The mouse through the driver's INT 33h services: pixels of its 640x200 virtual screen turned
// into text cells relative to ColumnOffset, pointer show and hide, limits, buttons with the
// left-handed swap, clicks with auto-repeat, and the double-click state shared with the program's
// event handler and timer. Every operation does nothing, and every reader returns 0, when no
// mouse is present.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace ui {

struct Toolkit;

// Button bits as the driver reports them.
inline constexpr uint8_t kLeftButton = 0x01;
inline constexpr uint8_t kRightButton = 0x02;
inline constexpr uint8_t kMiddleButton = 0x04;

struct MouseState {
  uint8_t ButtonCount = 0;
  // Button state after the last ReadButtons, after the left-handed swap.
  bool LeftDown = false;
  bool RightDown = false;
  bool MiddleDown = false;
  // Where the last click was recorded (1-based text cell, 40-column coordinates).
  int LastClickColumn = 0;
  int LastClickRow = 0;
  // The pointer limits as last set, which a dialog puts back when it closes.
  int MouseMinColumn = 1;
  int MouseMaxColumn = 80;
  int MouseMinRow = 1;
  int MouseMaxRow = 25;
  // Click state.
  bool ButtonHeld = false;
  uint8_t RepeatPhase = 2;  // 1 = first repeat not yet made, 2 = repeating
  bool AutoRepeat = false;
  // Double-click state, written by the event handler and the timer.
  bool FirstClickSeen = false;
  uint8_t TicksSinceFirstClick = 0;
  bool DoubleClick = false;
  // Set by the event handler at every event it is called for; a key wait ends on it.
  bool eventSeen = false;
};

// Pointer position and limits, for a dialog to put back as it found them.
struct MouseSnapshot {
  int column = 1;
  int row = 1;
  int minColumn = 1, maxColumn = 80, minRow = 1, maxRow = 25;
};

// Presence: a null INT 33h vector means no driver; otherwise the driver is reset and a non-zero
// answer means a mouse. Sets MousePresent and ButtonCount, and the start-up state.
bool MouseInit(Toolkit& tk);
// Pixels per text column on the current screen: 8 in 80 columns, 16 in 40.
int CellWidth(const Toolkit& tk);

void SetSensitivity(Toolkit& tk, uint16_t horizontal, uint16_t vertical);
void ShowPointer(Toolkit& tk);
void HidePointer(Toolkit& tk);

int MouseColumn(Toolkit& tk);
int MouseRow(Toolkit& tk);
void SetMousePosition(Toolkit& tk, int column, int row);
void SetColumnLimits(Toolkit& tk, int first, int last);
void SetRowLimits(Toolkit& tk, int first, int last);

MouseSnapshot SaveMouse(Toolkit& tk);
void RestoreMouse(Toolkit& tk, const MouseSnapshot& snapshot);

// Waits 20 ms, reads the buttons, records LeftDown, RightDown, MiddleDown and returns the state,
// bits 0 and 1 swapped for a left-handed mouse.
uint8_t ReadButtons(Toolkit& tk);
// The current state of a button differs from what the last ReadButtons recorded.
bool ButtonsChanged(Toolkit& tk);
// A new press, or a repeat of a held button while AutoRepeat is on.
bool ClickEvent(Toolkit& tk);
// Driver function 6 for button 1 (left), 2 (right) or other (middle), swapped when left-handed:
// the button state now and the releases counted since the last call.
struct ButtonReleases {
  uint16_t state = 0;
  uint16_t count = 0;
};
ButtonReleases ButtonReleaseCount(Toolkit& tk, int button);

// Driver function 12: the routine at `handler` is called for the events in `mask`.
void InstallEventHandler(Toolkit& tk, pc::FarPtr handler, uint16_t mask);
void RemoveEventHandler(Toolkit& tk, pc::FarPtr handler);

// What every event handler of the suite does first: marks the event for the waits (a pointer
// movement lets the colour chooser follow it) and runs the double-click step below.
void RecordMouseEvent(Toolkit& tk);
// The double-click step of an event handler: counts the presses of the main button (the right
// one for a left-handed mouse) since the last call and updates the double-click state.
void NoteMainButtonPresses(Toolkit& tk);
// The timer's part: counts ticks after a first click and drops it after 18 ticks unless a double
// click is pending.
void DoubleClickTick(Toolkit& tk);
void ClearDoubleClick(Toolkit& tk);
// True once for a double click, then the whole double-click state is cleared.
bool DoubleClickPending(Toolkit& tk);

// The pure conversions, for tests and for callers that hold pixels.
int PixelToColumn(int pixelX, int cellWidth, int columnOffset);
int PixelToRow(int pixelY);
int ColumnToPixel(int column, int cellWidth, int columnOffset);
int RowToPixel(int row);
uint8_t SwapButtons(uint8_t buttons, bool leftHanded);

}  // namespace ui
