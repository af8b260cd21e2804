// selvarn: summary print by department group.
#include <QApplication>
#include <string>

#include "frontend/look.h"
#include "frontend/qt_ui.h"
#include "frontend/selvarn.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  qt.setFont(fe::gothic_font(11));
  fe::use_japanese(qt);

  std::string commandline;
  // Arguments after the program name, joined by single spaces.
  for (int i = 1; i < argc; ++i) commandline += (i > 1 ? " " : "") + std::string(argv[i]);

  fe::QtUi ui;
  fe::selvarn app(ui);
  app.open(commandline);
  // open returns only after the main window closes, so no event loop runs here.
  return 0;
}
