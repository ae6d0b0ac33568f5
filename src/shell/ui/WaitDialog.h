#pragma once
// What a window shows while the program waits for another program that holds the register: after
// a second, a small dialog naming the holder, with a command to stop waiting.

namespace vorp::ui {

// Makes every wait of this process on the register show itself so, from the user-interface thread.
void showWaitsForTheRegister();

} // namespace vorp::ui
