/*
 * Compares the script text that pageCallScript builds for calling a function on window.quillmere.
 * Arguments are written as JSON, which JavaScript reads as literals, and the function name is put
 * in as plain text. For that reason the name is checked and a bad one yields an empty optional.
 */
#include "src/shell/PageBridge.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

// Each element becomes one argument, so an empty array calls with none and an object inside an
// array stays whole.
TEST(PageCallScript, SpreadsAnArrayAsJsonLiterals) {
  EXPECT_EQ(pageCallScript("render", nlohmann::json::array({"<p>\"x\"</p>", 3, true, nullptr})),
            R"(window.quillmere.render("<p>\"x\"</p>", 3, true, null);)");
  EXPECT_EQ(pageCallScript("clear", nlohmann::json::array()), "window.quillmere.clear();");
  EXPECT_EQ(pageCallScript("apply", nlohmann::json::array({nlohmann::json{{"a", 1}}})),
            R"(window.quillmere.apply({"a":1});)");
}

TEST(PageCallScript, PassesAnyOtherValueAsTheOneArgument) {
  EXPECT_EQ(pageCallScript("show", "text"), R"(window.quillmere.show("text");)");
  EXPECT_EQ(pageCallScript("show", nlohmann::json{{"k", "v"}}), R"(window.quillmere.show({"k":"v"});)");
}

// The quotes and the newline are escaped by the JSON writer, so the text remains one string
// argument.
TEST(PageCallScript, StringsCannotBreakOutOfTheirLiteral) {
  const auto script = pageCallScript("show", nlohmann::json::array({"\"); alert(1); (\"\n</script>"}));
  EXPECT_EQ(script, R"(window.quillmere.show("\"); alert(1); (\"\n</script>");)");
}

// The JSON library throws on invalid UTF-8 by default. Here the byte 0xFF becomes U+FFFD and its
// neighbours are kept.
TEST(PageCallScript, ReplacesInvalidUtf8InsteadOfFailing) {
  const std::string broken = std::string("a") + static_cast<char>(0xff) + "b";
  EXPECT_EQ(pageCallScript("show", nlohmann::json::array({broken})), "window.quillmere.show(\"a\xEF\xBF\xBD"
                                                                     "b\");");
}

TEST(PageCallScript, RefusesNamesThatAreNotIdentifiers) {
  for (const char* name : {"", "a.b", "a(1)", "1a", "a;alert(1)", "a b", "constructor[0]"})
    EXPECT_EQ(pageCallScript(name, nlohmann::json::array()), std::nullopt) << name;
  // An underscore, a dollar sign and digits after the first character are allowed.
  EXPECT_NE(pageCallScript("_$a1", nlohmann::json::array()), std::nullopt);
}

} // namespace
} // namespace quillmere
