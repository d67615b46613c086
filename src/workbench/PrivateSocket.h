// The path of a Unix socket in a folder that only this user can enter, made for the life of
// the object and removed with it.
#pragma once

#include <optional>
#include <string>

namespace synthor::workbench {

class PrivateSocket {
 public:
  // In $TMPDIR (or /tmp); nothing when the folder cannot be made.
  static std::optional<PrivateSocket> make();
  static std::string folderTemplate();

  PrivateSocket(PrivateSocket&& other) noexcept;
  PrivateSocket& operator=(PrivateSocket&&) = delete;
  PrivateSocket(const PrivateSocket&) = delete;
  ~PrivateSocket();

  const std::string& path() const { return path_; }

 private:
  explicit PrivateSocket(std::string folder) : folder_(folder), path_(folder + "/http") {}
  std::string folder_;  // empty once moved from
  std::string path_;
};

}  // namespace synthor::workbench
