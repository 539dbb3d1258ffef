#pragma once
// Where the main screen meets the shell: called once, after the window and
// the bridge exist and before the page loads.

namespace quillmere {

class MainWindow;
class PageBridge;

void wireApplication(MainWindow& window, PageBridge& bridge);

} // namespace quillmere
