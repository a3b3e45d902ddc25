// Decodes a picture that is no bitmap in a process of its own (ZEL_decode.exe), so that a plug-in
// that crashes, hangs or writes where it must not harms only that process. The host waits at most
// kDecodeTimeLimitMs, answering its window's messages where it has one, and ends the process when
// the decode is abandoned. A process that crashes while it asks a plug-in is followed by another
// without that plug-in (CCrashedPlugins), all within the one time limit; a crash no other try
// can mend, a time-out or an abandoned decode count as a picture no plug-in can read, and so does
// a decoder program that is there but cannot be started or serves another version of the
// hand-over. Only where the decoder program is missing from the installation (one updated by
// copying the changer alone) are the plug-ins asked in this process, as before. Each decoder
// process inherits its own handles and no other. Window-free to its users; the implementation is
// isolated_plugin_decoder_win.cpp (Windows only).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "picture/crashed_plugins.h"
#include "picture/declared_patterns.h"
#include "picture/decoder_handover.h"
#include "picture/picture_decoder.h"
#include "picture/susie_plugin_decoder.h"

namespace zel {

class ISystem;
class CStartedDecoder;

// How the host waits for a decoder process.
struct DecoderWait {
  // Dispatches this thread's messages while it waits, for the answer and for the process's end
  // (the changer's window stays responsive).
  bool pumpMessages = false;
  // Asked about every 100 ms while the decode runs and while its process ends; true abandons it.
  std::function<bool()> abandon;
  unsigned timeLimitMs = kDecodeTimeLimitMs;
};

// How the last decode went, for the tests and the benchmark.
enum class IsolatedDecode {
  kDecoded,
  kNotDecoded,     // the process answered that no plug-in decoded the picture
  kCrashed,        // the process ended without an answer (and no other try was due)
  kTimedOut,       // no answer came within the time limit (a process was ended, or no other try began)
  kAbandoned,      // the host gave it up (a stop, the end of the session, a closed editor)
  kBadAnswer,      // the answer's blocks could not be taken (sizes, section)
  kNotStarted,     // the decoder program is there but could not be started or does not serve this host
  kInProcess,      // the decoder program is missing from the installation; the plug-ins ran in this process
};

class CIsolatedPluginDecoder : public IPictureDecoder {
 public:
  // decoderProgram: the decoder program's full path (DecoderProgramPath() for the one beside
  // this program). wanted: what the plug-ins are asked for, in the decoder process or here.
  CIsolatedPluginDecoder(ISystem& system, std::string decoderProgram, DecoderWait wait,
                         PictureWanted wanted = PictureWanted::kPicture);
  ~CIsolatedPluginDecoder() override;
  CIsolatedPluginDecoder(const CIsolatedPluginDecoder&) = delete;
  CIsolatedPluginDecoder& operator=(const CIsolatedPluginDecoder&) = delete;

  bool Decode(const std::string& picture, const std::vector<char>& head, const std::string& pluginFolder,
              const BlockSink& sink) override;

  // Ends every decode under way now (each counts as abandoned); decodes started after this call
  // run as usual. For a handler that runs while a decode waits (the end of the session).
  void AbandonRunning() { m_nAbandonedUpTo = m_nStarted; }

  IsolatedDecode LastOutcome() const { return m_lastOutcome; }

  // Between BeginBatch and EndBatch (a change of the wallpaper), the decodes are served in turn
  // by one decoder process: kept after each decode, it waits for the next picture, and a crash
  // costs only the picture it was decoding (which is tried again in a new process as above) and
  // gives the pictures after it a new process. EndBatch releases the kept process and waits for
  // its end (ending it where it does not end by itself), so that none stays after the change.
  // Calls may nest; the outermost EndBatch ends the process.
  void BeginBatch();
  void EndBatch();

  // How many decoder processes this decoder has started, for the tests and the benchmark.
  unsigned ProcessesStarted() const { return m_nProcessesStarted; }

  // Starts the decoder process of the next decode now, where none waits yet: it sets itself up
  // and waits for its request, so that the next Decode does not wait for a process to start
  // (under Wine that is most of a small picture's time). Outside a batch it decodes one picture
  // only, and it ends with this object when no decode comes.
  void Prepare();

  // The pairs every plug-in of pluginFolder declares (GetPluginInfo), asked in a decoder process;
  // a plug-in that crashes there is left out and the folder asked again without it, all within
  // the wait's time limit. False when no answer came: the decoder program is missing (the
  // plug-ins are never asked in this process), cannot be started, or timed out.
  bool AskDeclaredPatterns(const std::string& pluginFolder, std::vector<PluginPatterns>* plugins);

  // The decoder program beside the running program's own file.
  static std::string DecoderProgramPath();

 private:
  // Writes a request into the shared record.
  using RequestWriter = std::function<void(DecoderHandover* record)>;
  // Starts a decoder process with its request written by writeRequest, or, without one, waiting
  // for its request; null when the program cannot be started.
  std::unique_ptr<CStartedDecoder> StartDecoder(const RequestWriter& writeRequest) const;
  // Runs a decode in decoder processes: after a process that crashed while it asked a plug-in,
  // once more without that plug-in, while another try is due and time is left; kInProcess
  // (nothing done) when the decoder program is missing from the installation.
  IsolatedDecode RunTries(const std::string& picture, const std::vector<char>& head, const std::string& pluginFolder,
                          const BlockSink& sink);
  // Runs one decode in a decoder process, the plug-ins of leftOut not asked, waiting at most
  // timeLimitMs; kInProcess (nothing done) when the decoder program is missing from the
  // installation. After a crash, *crashed names the plug-in the process was asking (empty: none).
  IsolatedDecode RunDecoderProcess(const std::string& picture, const std::vector<char>& head,
                                   const std::string& pluginFolder, const BlockSink& sink,
                                   const std::vector<std::string>& leftOut, unsigned timeLimitMs,
                                   std::string* crashed);
  bool Abandoned(unsigned ticket) const;

  ISystem& m_system;
  CSusiePluginDecoder m_inProcess;
  std::string m_strProgram;
  DecoderWait m_wait;
  PictureWanted m_wanted;
  std::unique_ptr<CStartedDecoder> m_spare;  // a process started by Prepare
  std::unique_ptr<CStartedDecoder> m_kept;   // the process kept for a batch's next decode
  unsigned m_nBatchDepth = 0;
  mutable unsigned m_nProcessesStarted = 0;
  unsigned m_nStarted = 0;        // decodes begun so far
  unsigned m_nAbandonedUpTo = 0;  // decodes up to this number are abandoned
  IsolatedDecode m_lastOutcome = IsolatedDecode::kNotDecoded;
  CCrashedPlugins m_crashed;  // the plug-ins that crashed on the picture decoded last
};

// Copies bytes bytes at address of a process (a handle that may read its memory) into target, as
// the host copies a decoded picture's pixels out of its decoder process; false unless every byte
// was there. The benchmark times this very copy.
bool CopyPixelsOutOfProcess(void* process, std::uint32_t address, std::uint32_t bytes, std::uint8_t* target);

// Keeps one decoder process for the decodes of a scope (BeginBatch and EndBatch).
class CDecoderBatch {
 public:
  explicit CDecoderBatch(CIsolatedPluginDecoder& decoder) : m_decoder(decoder) { m_decoder.BeginBatch(); }
  ~CDecoderBatch() { m_decoder.EndBatch(); }
  CDecoderBatch(const CDecoderBatch&) = delete;
  CDecoderBatch& operator=(const CDecoderBatch&) = delete;

 private:
  CIsolatedPluginDecoder& m_decoder;
};

}  // namespace zel
