// The editor's texts as its resource scripts hold them, for the native tests of the code that
// takes its texts by id: the ids from setup/resource.h, the STRINGTABLE entries of setup.rc and
// schedule_dialogs.rc, converted from the scripts' UTF-8 to CP932 as the program would get them.
// A text the scripts do not hold fails the test that asks for it.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "setup/editor_texts.h"

namespace zel::testing {

class CRcTexts : public IEditorTexts {
 public:
  CRcTexts() {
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
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("STRINGTABLE", 0) == 0) inTable = true;
        if (line.rfind("END", 0) == 0) inTable = false;
        // An entry: the id's name, blanks, and the text in quotes up to the line's end.
        const std::size_t name = line.find("IDS_");
        const std::size_t open = line.find('"');
        if (!inTable || name == std::string::npos || open == std::string::npos || line.back() != '"') continue;
        const std::string id = line.substr(name, line.find_first_of(" \t", name) - name);
        EXPECT_TRUE(ids.count(id)) << id << " has no id";
        m_texts[ids[id]] = ToCp932(Unescape(line.substr(open + 1, line.size() - open - 2)));
      }
    }
  }

  using IEditorTexts::Text;
  std::string Text(int id) const override {
    const auto found = m_texts.find(id);
    EXPECT_NE(found, m_texts.end()) << "no string " << id;
    return found == m_texts.end() ? std::string() : found->second;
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
  static std::string ToCp932(const std::string& utf8) {
    iconv_t convert = ::iconv_open("CP932", "UTF-8");
    EXPECT_NE(convert, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8;
    std::string out(utf8.size() * 2 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t fromLeft = in.size(), toLeft = out.size();
    EXPECT_NE(::iconv(convert, &from, &fromLeft, &to, &toLeft), static_cast<std::size_t>(-1)) << utf8;
    ::iconv_close(convert);
    out.resize(out.size() - toLeft);
    return out;
  }

  std::map<int, std::string> m_texts;
};

}  // namespace zel::testing
