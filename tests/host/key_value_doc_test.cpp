// The key=value document other settings are kept in: any key can be read and
// set, and every line it was not asked to change stays as the player wrote it.
#include "host/key_value_doc.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(KeyValueDoc, ASetChangesOneLineAndKeepsTheRest) {
  KeyValueDoc doc("# keys\nkey.Up = w\nlook=dark\n\nwhat is this\nlook=light\nbutton.A=Space");
  EXPECT_EQ(doc.Get("key.Up"), "w");
  EXPECT_EQ(doc.Get("look"), "light") << "the last line of a key counts";
  EXPECT_EQ(doc.Get("language"), std::nullopt);
  ASSERT_EQ(doc.Entries().size(), 4u);
  EXPECT_EQ(doc.Entries()[3].line, 7);

  doc.Set("look", "light");
  EXPECT_FALSE(doc.Changed()) << "the same value: no change";
  doc.Set("look", "classic");
  doc.Set("language", "it");
  EXPECT_TRUE(doc.Changed());
  EXPECT_EQ(doc.Text(),
            "# keys\nkey.Up = w\nlook=dark\n\nwhat is this\nlook=classic\nbutton.A=Space\nlanguage=it\n");
  EXPECT_EQ(doc.Read("f", [](std::string_view, std::string_view) { return true; }),
            std::vector<std::string>{"f:5: not key=value; the line is skipped"});

  KeyValueDoc dos("a=1\r\nb=2\r\n");
  dos.Set("b", "3");
  dos.Set("c", "4");
  EXPECT_EQ(dos.Text(), "a=1\r\nb=3\r\nc=4\r\n") << "CR LF lines stay CR LF";
  EXPECT_EQ(KeyValueDoc("no newline at the end").Text(), "no newline at the end");
}

}  // namespace
}  // namespace ostrel
