/*
 * Gives the current directory through the standard library and a folder dialog through Qt.
 * default_win32api hands out a factory that makes a fresh object on each call, so every user gets
 * its own instance.
 */
#include "frontend/nvo_win32api.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>
#include <filesystem>
#include <system_error>

#include "frontend/look.h"

namespace fe {

std::optional<std::string> nvo_win32api::uf_getcurrentdirectory() {
  std::error_code ec;
  auto dir = std::filesystem::current_path(ec);
  if (ec) return std::nullopt;
  return dir.string();
}

std::optional<std::string> nvo_win32api::uf_browsefolder(std::intptr_t owner, const std::string& title) {
  QWidget* parent = widget_of_handle(owner);
  // The dialog is owned by the top-level window of the widget behind the handle, or by no window
  // when no widget comes back for the handle.
  if (parent) parent = parent->window();
  QString dir = QFileDialog::getExistingDirectory(parent, qs(title));
  if (dir.isEmpty()) return std::nullopt;
  return ss(dir);
}

win32api_factory default_win32api() {
  return [] { return std::make_unique<nvo_win32api>(); };
}

}  // namespace fe
