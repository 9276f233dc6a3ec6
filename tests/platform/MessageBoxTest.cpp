// Message box styles, the scripted double and the console box.
#include "platform/ConsoleMessageBox.h"
#include "platform/MessageBox.h"
#include "tests/support/ScriptedMessageBox.h"

#include <gtest/gtest.h>
#include <sstream>

namespace kaldu::platform {
namespace {

// Decodes message box styles into buttons, icon, default button and modality, then shows boxes
// through two services. The scripted service is installed for a scope, answers showMessageBox from
// a queue and records each call. The console service is called directly and looks for an answer in
// its list, then at the terminal, and at last takes the default button. Both have to cope with
// running out of prepared answers.
TEST(MessageBoxStyle, DecodesTheSumsTheSystemPasses) {
    struct Case {
        int style;
        std::vector<int> buttons;
        int icon;
        int defaultButton;
        int modality;
    } cases[] = {
        {0, {IDOK}, 0, IDOK, MB_APPLMODAL},
        {4096, {IDOK}, 0, IDOK, MB_SYSTEMMODAL},
        {4 + 256 + 4096, {IDYES, IDNO}, 0, IDNO, MB_SYSTEMMODAL},
        {4112 + 256 + 4096, {IDOK}, MB_ICONSTOP, IDOK, MB_TASKMODAL},  // 8464: the sum, not an OR
        {49, {IDOK, IDCANCEL}, MB_ICONEXCLAMATION, IDOK, MB_APPLMODAL},
        {52 + 256, {IDYES, IDNO}, MB_ICONEXCLAMATION, IDNO, MB_APPLMODAL},
        {3 + 32 + 512, {IDYES, IDNO, IDCANCEL}, MB_ICONQUESTION, IDCANCEL, MB_APPLMODAL},
        {2 + 64, {IDABORT, IDRETRY, IDIGNORE}, MB_ICONINFORMATION, IDABORT, MB_APPLMODAL},
        {5 + 768, {IDRETRY, IDCANCEL}, 0, IDRETRY, MB_APPLMODAL},  // no fourth button: the first
    };
    // In the 8464 case the two 4096 parts add up to 8192, which is task modal; an OR would have
    // left 4096, system modal. The 256 asks for the second button, but the box has only OK, so the
    // default falls back to the first.
    for (const Case& c : cases) {
        const MessageBoxStyle s = decodeStyle(c.style);
        EXPECT_EQ(s.buttonIds, c.buttons) << c.style;
        EXPECT_EQ(s.icon, c.icon) << c.style;
        EXPECT_EQ(s.defaultButton, c.defaultButton) << c.style;
        EXPECT_EQ(s.modality, c.modality) << c.style;
    }
}

TEST(ScriptedMessageBox, RecordsCallsAndAnswersFromItsQueueThenDefaults) {
    // Only one answer is queued, so the second call below has to fall back to the default its
    // style gives, here No because of the 256.
    ScriptedMessageBox box{IDYES};
    ScopedMessageBoxService scope(box);
    EXPECT_EQ(showMessageBox("Continuare?", "Vedadudi Zezave", 4 + 256 + 4096), IDYES);
    EXPECT_EQ(showMessageBox("Ancora?", "T", 4 + 256), IDNO);  // queue empty: the default button
    ASSERT_EQ(box.calls().size(), 2u);
    EXPECT_EQ(box.calls()[0].text, "Continuare?");
    EXPECT_EQ(box.calls()[0].title, "Vedadudi Zezave");
    EXPECT_EQ(box.calls()[0].style, 4356);
    EXPECT_EQ(box.calls()[1].answer, IDNO);
}

TEST(ScopedMessageBoxService, RestoresThePreviousService) {
    MessageBoxService* before = &messageBoxService();
    {
        ScriptedMessageBox box;
        // Declared after the box, so it is destroyed first and puts the previous service back
        // while the box still exists.
        ScopedMessageBoxService scope(box);
        EXPECT_EQ(&messageBoxService(), &box);
    }
    EXPECT_EQ(&messageBoxService(), before);
}

TEST(ConsoleMessageBox, ParsesAnswerLists) {
    EXPECT_EQ(ConsoleMessageBox::parseAnswers("6,7,1"), (std::vector<int>{6, 7, 1}));
    EXPECT_EQ(ConsoleMessageBox::parseAnswers(" yes, NO ,Ok,2"), (std::vector<int>{6, 7, 1, 2}));
    // An empty list is a valid result and differs from the missing value that the malformed lists
    // below give.
    EXPECT_EQ(ConsoleMessageBox::parseAnswers(""), std::vector<int>{});
    // One unaccepted entry voids the whole list; the valid 6 before it is not kept.
    EXPECT_FALSE(ConsoleMessageBox::parseAnswers("6,8").has_value());
    EXPECT_FALSE(ConsoleMessageBox::parseAnswers("6,,7").has_value());
    EXPECT_FALSE(ConsoleMessageBox::parseAnswers("maybe").has_value());
}

TEST(ConsoleMessageBox, AnswersFromTheListThenTheTerminalThenTheDefault) {
    std::ostringstream out;
    std::istringstream terminal("x\nn\n");
    ConsoleMessageBox box({IDYES, IDRETRY}, out, &terminal);
    EXPECT_EQ(box.show("Primo", "Titolo", MB_YESNO), IDYES);
    // The list still holds IDRETRY (4), which is used up by this box although Yes / No does not
    // offer it. The terminal is not consulted, so its "x" is still there for the next box.
    EXPECT_EQ(box.show("Secondo", "Titolo", MB_YESNO + MB_DEFBUTTON2), IDNO);  // 4 is not offered: default
    EXPECT_EQ(box.show("Terzo", "Titolo", MB_YESNO), IDNO);                    // "x" refused, then "n"
    EXPECT_EQ(box.show("Quarto", "Titolo", MB_OKCANCEL), IDOK);                // terminal at its end: default
    const std::string shown = out.str();
    EXPECT_NE(shown.find("[Titolo]\nPrimo\nButtons: Yes / No (default Yes)"), std::string::npos);
    EXPECT_NE(shown.find("Not a button of this box."), std::string::npos);

    std::ostringstream quiet;
    ConsoleMessageBox noTerminal({}, quiet, nullptr);
    // With neither a list nor a terminal the default decides, here the third button.
    EXPECT_EQ(noTerminal.show("t", "T", MB_YESNOCANCEL + MB_DEFBUTTON3), IDCANCEL);
}

}  // namespace
}  // namespace kaldu::platform
