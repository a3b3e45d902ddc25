// The full-path normaliser: almost every path passes through it before it is stored or opened.
#pragma once

#include <cstddef>
#include <string>

namespace zel {

class ISystem;

// The size of the buffer the normaliser works in; longer paths come back empty.
constexpr std::size_t kFullPathBufferSize = 514;

// Makes path absolute against the current folder. Paths beginning with "http://", "ftp://" or two
// backslashes (compared without regard to ASCII letter case) come back unchanged. The result is
// empty when the platform call fails, when path is empty or longer than 513 bytes, and when the
// full path does not fit into 514 bytes.
std::string GetFullPath(ISystem& system, const std::string& path);

}  // namespace zel
