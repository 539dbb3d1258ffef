// Prints the markup of the idle main screen, as the app pushes it into #root.
#include "core/MainScreenState.h"
#include "ui/html/Serialize.h"
#include "ui/views/MainScreenView.h"

#include <iostream>

int main() {
  std::cout << quillmere::html::serialize(quillmere::renderMainScreen(quillmere::MainScreenState{}, 0));
  return 0;
}
