// What the changer or the editor and the decoder process (ZEL_decode.exe) hand each other: one
// small shared record for the request and the answer, and the limits the host holds the answer
// to. The decoded blocks themselves stay where the plug-in put them: the host copies them out of
// the decoder process's memory while that process waits. Window-free; the host side is
// CIsolatedPluginDecoder, the other side src/decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture_decoder.h"

namespace zel {

// The decoder program, looked for beside the program that starts it.
constexpr const char kDecoderProgramName[] = "ZEL_decode.exe";
// The argument that tells the decoder program it was started by a host; nothing else starts it.
constexpr const char kDecoderArgument[] = "/zel-decode";

// A decode that has not ended in this time is abandoned and its process ended.
constexpr unsigned kDecodeTimeLimitMs = 20000;

// The version of the hand-over below (the record's layout, the command line and what the values
// mean); a host and a decoder program of different versions do not serve each other. It goes
// first on the command line and first in the record. The hand-over before had none: its decoder
// program takes exactly four values after kDecoderArgument, so it refuses a line with the version.
constexpr std::uint32_t kDecoderHandoverVersion = 4;

// How the decoder program ends when it serves no request, before it has touched one: its
// arguments or its record were not a host's (a record that names no request event; a decoder
// program of before the version ends so at a line with one), or the command line or the record
// is of another version. The host counts either as a decoder that could not be started, never as
// a crash of a plug-in.
constexpr std::uint32_t kDecoderExitRefused = 2;
constexpr std::uint32_t kDecoderExitOtherVersion = 5;
inline bool RefusedToServe(std::uint32_t exitCode) {
  return exitCode == kDecoderExitRefused || exitCode == kDecoderExitOtherVersion;
}

// What a host asks the decoder process for.
enum class DecoderRequest : std::uint32_t {
  kDecode = 0,    // the picture (or its preview) decoded by the first plug-in that reads it
  kDeclared = 1,  // the GetPluginInfo pairs of every plug-in of the folder (the picture is not read)
};

// How the decoder process's answer ended.
enum class DecoderAnswer : std::uint32_t {
  kNone = 0,        // nothing written yet (the process ended or was ended before answering)
  kDecoded = 1,     // the blocks lie at the answer's addresses in the decoder process
  kNotDecoded = 2,  // no plug-in of the folder decoded the picture
  kDeclared = 3,    // the declared pairs lie at declaredAddress in the decoder process
};

// The largest blocks the host takes from a decoder process: an information block holds a
// header and a colour table (a few KB); the pixels of a 32-bit picture of 16384 x 16384 fit.
constexpr std::uint32_t kMaxInfoBlockBytes = 1u << 20;
constexpr std::uint32_t kMaxPixelBlockBytes = 1u << 30;

// The shared record. The host fills the request and zeroes the answer; the decoder process writes
// the answer, signals "done" and keeps the blocks in place until the host signals "release".
// Paths are in the programs' code page, NUL-terminated. The process reads the request once the
// event named in requestEvent is set, which the host does as soon as it has written it: before
// the start where the request is known then, later for a process started before its request is
// known (so that its start is over when a picture is asked for). "release" set first ends the
// process without a decode. Where the record names a "taken" event, one process serves several
// requests in turn: after each answer it waits for "taken" (the host has copied the blocks; the
// process frees them and waits for the next request, whose event is set again) or "release"
// (it ends). The request and the answer events reset themselves as they are waited for.
struct DecoderHandover {
  static constexpr std::size_t kPathBytes = 1024;
  static constexpr std::size_t kHeadBytes = 2048;
  // A plug-in's file name in the code page (255 UTF-16 units at most, two bytes each), NUL-terminated.
  static constexpr std::size_t kNameBytes = 512;
  // The list of plug-ins a decode leaves out (see WriteNameList).
  static constexpr std::size_t kLeftOutBytes = 8192;

  // Written before the process starts, and read by the decoder first of all: kDecoderHandoverVersion.
  // A decoder program of another version touches nothing else of the record.
  std::uint32_t version;
  // Written before the process starts: the event handed to the process (its handle value there)
  // that is set once the request below is written. Never 0: a decoder program refuses a record
  // without it.
  std::uint32_t requestEvent;
  // Written before the process starts: the "taken" event handed to the process, set by the host
  // once it has copied an answer's blocks and wants the process kept for another request. 0 (a
  // host that keeps no process): the process serves one request and ends when released.
  std::uint32_t takenEvent;
  // Request.
  char picture[kPathBytes];
  char pluginFolder[kPathBytes];
  char head[kHeadBytes];  // the picture's first bytes, then zeros
  std::uint32_t wanted;   // a PictureWanted: the picture itself or a preview
  std::uint32_t kind;     // a DecoderRequest
  // The file names of the folder's plug-ins that are not to be asked (they crashed on this
  // picture before), as WriteNameList writes them.
  char leftOut[kLeftOutBytes];
  // Answer.
  std::uint32_t answer;        // a DecoderAnswer
  std::uint32_t infoAddress;   // where the information block lies in the decoder process
  std::uint32_t infoBytes;     // and its length
  std::uint32_t pixelAddress;  // the same for the pixel block
  std::uint32_t pixelBytes;
  // For kDeclared: the block of WriteDeclaredBlock, at most kMaxDeclaredBlockBytes long.
  std::uint32_t declaredAddress;
  std::uint32_t declaredBytes;
  // The file name of the plug-in the decoder is asking, written before the plug-in is loaded and
  // emptied once it is unloaded: a process that ends without an answer names the plug-in that
  // crashed it here (empty: it crashed outside any plug-in).
  char asking[kNameBytes];
};
// Every version keeps its version at the record's start, where any decoder program finds it.
static_assert(offsetof(DecoderHandover, version) == 0, "the version comes first");

// A list field of the record: each name NUL-terminated, one after another, zeros after the last.
// False, and the field all zeros, when a name is empty or the names do not fit size bytes.
bool WriteNameList(const std::vector<std::string>& names, char* field, std::size_t size);
// Whether the names fit a list field of size bytes.
bool NameListFits(const std::vector<std::string>& names, std::size_t size);
// The names of a list field up to the first empty one; a name that the field's end cuts off is
// not read.
std::vector<std::string> ReadNameList(const char* field, std::size_t size);
// One name field: the name NUL-terminated, zeros after it; an empty name where it does not fit.
void WriteName(const std::string& name, char* field, std::size_t size);
// The name of a field; empty when it is not NUL-terminated within size bytes.
std::string ReadName(const char* field, std::size_t size);

// The DecoderRequest a request's value stands for; a decode for any value but kDeclared's.
inline DecoderRequest RequestOf(std::uint32_t value) {
  return value == static_cast<std::uint32_t>(DecoderRequest::kDeclared) ? DecoderRequest::kDeclared
                                                                       : DecoderRequest::kDecode;
}

// The PictureWanted a request's value stands for; the picture itself for any value but a preview's.
PictureWanted WantedOf(std::uint32_t value);
inline std::uint32_t ValueOf(PictureWanted wanted) { return static_cast<std::uint32_t>(wanted); }

// Whether an answer's block lengths are ones the host takes: each within its limit and both
// present. Anything else counts as a picture no plug-in can read.
inline bool AnswerSizesAcceptable(std::uint32_t infoBytes, std::uint32_t pixelBytes) {
  return infoBytes > 0 && pixelBytes > 0 && infoBytes <= kMaxInfoBlockBytes && pixelBytes <= kMaxPixelBlockBytes;
}

// What the decoder process's command line carries: the hand-over's version, and the handles the
// process is given as their values in it (handed to it, and only these, when it is started): the
// shared record, the "done" event it sets after answering, the "release" event it waits for (with
// the blocks in place) before ending, and the host process, whose end ends it too.
struct DecoderHandles {
  std::uint32_t version = kDecoderHandoverVersion;
  std::uint32_t record = 0;
  std::uint32_t done = 0;
  std::uint32_t release = 0;
  std::uint32_t host = 0;
};

// The decoder process's command line: the quoted program, kDecoderArgument and the five values
// (the version first).
std::string DecoderCommandLine(const std::string& program, const DecoderHandles& handles);

// Reads the arguments after the program name (as WinMain receives them); false for anything but
// kDecoderArgument followed by exactly five non-zero decimal values. The version is read as it
// stands: the decoder program tells another version apart from a start by hand.
bool ParseDecoderArguments(const std::string& arguments, DecoderHandles* handles);

}  // namespace zel
