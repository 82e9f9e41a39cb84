#pragma once

namespace uac {

struct CommandLine;
class MainWindow;

// After the start-up steps: chooses the port asked for, shows the main window in the middle
// of the screen, and the monitor beside it when asked for.
void showWindows(MainWindow &window, const CommandLine &options);

} // namespace uac
