// The editor's texts as its resource scripts hold them, for the native tests of the code that
// takes its texts by id: the ids from setup/resource.h, the STRINGTABLE entries of setup.rc and
// schedule_dialogs.rc in one of their two languages, in wide characters as the program gets them.
// Stored values are CP932 bytes, shown as the program shows them. A text the scripts do not hold
// fails the test that asks for it.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "setup/editor_texts.h"

namespace zel::testing {

// Wide text in CP932 bytes, to compare with the tests' narrow literals (compiled to CP932).
inline std::string Cp932(const std::wstring& wide);

enum class RcLanguage { kJapanese, kEnglish };

class CRcTexts : public IEditorTexts {
 public:
  explicit CRcTexts(RcLanguage language = RcLanguage::kJapanese) {
    const std::string folder = std::string(ZEL_TESTDATA_DIR) + "/../../src/setup/";
    std::map<std::string, int> ids;
    std::istringstream header(Read(folder + "resource.h"));
    for (std::string line; std::getline(header, line);) {
      std::istringstream words(line);
      std::string define, name, value;
      if (words >> define >> name >> value && define == "#define" &&
          value.find_first_not_of("0123456789") == std::string::npos) {
        ids[name] = std::stoi(value);
      }
    }
    for (const char* script : {"setup.rc", "schedule_dialogs.rc"}) {
      std::istringstream lines(Read(folder + script));
      bool inTable = false;
      RcLanguage section = RcLanguage::kJapanese;
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("LANGUAGE LANG_JAPANESE", 0) == 0) section = RcLanguage::kJapanese;
        if (line.rfind("LANGUAGE LANG_ENGLISH", 0) == 0) section = RcLanguage::kEnglish;
        if (section != language) continue;
        if (line.rfind("STRINGTABLE", 0) == 0) inTable = true;
        if (line.rfind("END", 0) == 0) inTable = false;
        // An entry: the id's name, blanks, and the text in quotes up to the line's end.
        const std::size_t name = line.find("IDS_");
        const std::size_t open = line.find('"');
        if (!inTable || name == std::string::npos || open == std::string::npos || line.back() != '"') continue;
        const std::string id = line.substr(name, line.find_first_of(" \t", name) - name);
        EXPECT_TRUE(ids.count(id)) << id << " has no id";
        m_texts[ids[id]] = Convert<std::wstring>("WCHAR_T", "UTF-8", Unescape(line.substr(open + 1, line.size() - open - 2)));
      }
    }
  }

  using IEditorTexts::Text;
  std::wstring Text(int id) const override {
    const auto found = m_texts.find(id);
    EXPECT_NE(found, m_texts.end()) << "no string " << id;
    return found == m_texts.end() ? std::wstring() : found->second;
  }
  // The ids the scripts give a text in this language, in order.
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& entry : m_texts) ids.push_back(entry.first);
    return ids;
  }
  std::wstring Shown(const std::string& stored) const override {
    return Convert<std::wstring>("WCHAR_T", "CP932", stored);
  }

  // Converts between two iconv encodings; To is std::string or std::wstring.
  template <typename To, typename From>
  static To Convert(const char* to, const char* from, const From& text) {
    iconv_t convert = ::iconv_open(to, from);
    EXPECT_NE(convert, reinterpret_cast<iconv_t>(-1));
    std::string in(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(text[0]));
    std::string out(in.size() * 4 + 8, '\0');
    char* source = in.data();
    char* target = out.data();
    std::size_t sourceLeft = in.size(), targetLeft = out.size();
    EXPECT_NE(::iconv(convert, &source, &sourceLeft, &target, &targetLeft), static_cast<std::size_t>(-1));
    ::iconv_close(convert);
    out.resize(out.size() - targetLeft);
    To result(out.size() / sizeof(typename To::value_type), typename To::value_type());
    std::memcpy(&result[0], out.data(), out.size());
    return result;
  }

 private:
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The script's escapes: "" for a quote, \n, \t and \\.
  static std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        out += '"';
        ++i;
      } else if (text[i] == '\\' && i + 1 < text.size()) {
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
      } else {
        out += text[i];
      }
    }
    return out;
  }
  std::map<int, std::wstring> m_texts;
};

inline std::string Cp932(const std::wstring& wide) { return CRcTexts::Convert<std::string>("CP932", "WCHAR_T", wide); }

}  // namespace zel::testing
