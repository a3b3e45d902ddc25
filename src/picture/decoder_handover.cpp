// The decoder process's command line and the name fields of the shared record, written by one
// side and read by the other.
#include "picture/decoder_handover.h"

#include <cstring>

namespace zel {

namespace {

// One decimal value of at most ten digits that fits 32 bits and is not zero; pos moves past it
// and the spaces before it.
bool ReadValue(const std::string& text, std::size_t* pos, std::uint32_t* value) {
  while (*pos < text.size() && text[*pos] == ' ') ++*pos;
  std::uint64_t number = 0;
  std::size_t digits = 0;
  while (*pos < text.size() && text[*pos] >= '0' && text[*pos] <= '9') {
    number = number * 10 + static_cast<std::uint64_t>(text[*pos] - '0');
    ++*pos;
    // Stopping at the eleventh digit keeps number below 100,000,000,000, far inside 64 bits, so
    // the range test below sees the true value. Leading zeros count as digits too.
    if (++digits > 10) return false;
  }
  if (digits == 0 || number == 0 || number > 0xFFFFFFFFu) return false;
  *value = static_cast<std::uint32_t>(number);
  return true;
}

}  // namespace

PictureWanted WantedOf(std::uint32_t value) {
  return value == ValueOf(PictureWanted::kPreview) ? PictureWanted::kPreview : PictureWanted::kPicture;
}

bool NameListFits(const std::vector<std::string>& names, std::size_t size) {
  std::size_t needed = 0;
  for (const std::string& name : names) {
    // An empty name would be a lone NUL, which ReadNameList takes for the list's end, losing the
    // names after it.
    if (name.empty()) return false;
    // One byte more for the NUL: "a.spi" and "bc.spi" need 6 + 7 = 13 bytes, and a field of
    // exactly 13 holds them.
    needed += name.size() + 1;
    if (needed > size) return false;
  }
  return true;
}

bool WriteNameList(const std::vector<std::string>& names, char* field, std::size_t size) {
  std::memset(field, 0, size);
  if (!NameListFits(names, size)) return false;
  char* next = field;
  for (const std::string& name : names) {
    std::memcpy(next, name.data(), name.size());
    // The byte stepped over is still zero from the memset and ends the name.
    next += name.size() + 1;
  }
  return true;
}

std::vector<std::string> ReadNameList(const char* field, std::size_t size) {
  std::vector<std::string> names;
  std::size_t pos = 0;
  while (pos < size && field[pos] != '\0') {
    const std::size_t length = ::strnlen(field + pos, size - pos);
    // strnlen gives the whole remaining length when it finds no NUL.
    if (pos + length == size) break;  // cut off by the field's end
    names.emplace_back(field + pos, length);
    pos += length + 1;
  }
  return names;
}

void WriteName(const std::string& name, char* field, std::size_t size) {
  std::memset(field, 0, size);
  // A name of exactly size bytes is refused as well, since its NUL would have no room.
  if (name.size() < size) std::memcpy(field, name.data(), name.size());
}

std::string ReadName(const char* field, std::size_t size) {
  const std::size_t length = ::strnlen(field, size);
  return length < size ? std::string(field, length) : std::string();
}

std::string DecoderCommandLine(const std::string& program, const DecoderHandles& handles) {
  // ParseDecoderArguments reads the values in this same order and refuses a zero, so each handle
  // must be set before the line is built.
  return "\"" + program + "\" " + kDecoderArgument + " " + std::to_string(handles.version) + " " +
         std::to_string(handles.record) + " " + std::to_string(handles.done) + " " + std::to_string(handles.release) +
         " " + std::to_string(handles.host);
}

bool ParseDecoderArguments(const std::string& arguments, DecoderHandles* handles) {
  std::size_t pos = 0;
  while (pos < arguments.size() && arguments[pos] == ' ') ++pos;
  const std::size_t argumentLength = std::strlen(kDecoderArgument);
  if (arguments.compare(pos, argumentLength, kDecoderArgument) != 0) return false;
  pos += argumentLength;
  // Without this test "/zel-decode4" would pass, because ReadValue does not require a space before
  // its digits.
  if (pos >= arguments.size() || arguments[pos] != ' ') return false;
  // Filled apart from *handles, which stays as it was when a later value fails.
  DecoderHandles read;
  if (!ReadValue(arguments, &pos, &read.version) || !ReadValue(arguments, &pos, &read.record) ||
      !ReadValue(arguments, &pos, &read.done) || !ReadValue(arguments, &pos, &read.release) ||
      !ReadValue(arguments, &pos, &read.host)) {
    return false;
  }
  while (pos < arguments.size() && arguments[pos] == ' ') ++pos;
  // ReadValue stops at the first character that is no digit, so a sixth value or a tail such as
  // "12x" shows up here.
  if (pos != arguments.size()) return false;
  *handles = read;
  return true;
}

}  // namespace zel
