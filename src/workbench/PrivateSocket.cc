/*
 * Makes a uniquely named folder with mkdtemp and removes it in the destructor, the socket file
 * first because rmdir takes only an empty folder.
 */
#include "workbench/PrivateSocket.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace synthor::workbench {

std::string PrivateSocket::folderTemplate() {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder && *folder ? folder : "/tmp") + "/synthor-workbench-XXXXXX";
}

std::optional<PrivateSocket> PrivateSocket::make() {
  std::string name = folderTemplate();
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) return std::nullopt;  // made with mode 0700
  return PrivateSocket(std::string(buffer.data()));
}

PrivateSocket::PrivateSocket(PrivateSocket&& other) noexcept
    : folder_(std::move(other.folder_)), path_(std::move(other.path_)) {
  // A moved-from string may keep its text; without the clear, the old object's destructor would
  // remove the folder the new one uses.
  other.folder_.clear();
}

PrivateSocket::~PrivateSocket() {
  if (folder_.empty()) return;
  ::unlink(path_.c_str());
  ::rmdir(folder_.c_str());
}

}  // namespace synthor::workbench
