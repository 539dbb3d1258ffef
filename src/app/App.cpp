#include "app/App.h"

namespace quillmere {

void wireApplication(MainWindow&, PageBridge&) {}

} // namespace quillmere
