#include "model/RawTextBuffer.h"
#include "TestSupport.h"
#include "model/TextMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lines as a plain byte-by-byte reading finds them: every CR, and every LF that no CR comes right before,
// ends a line, and a break at the very end opens none.
std::vector<std::string> PlainLines(const std::string& Bytes) {
    std::vector<std::string> Lines(1);
    for (std::size_t I = 0; I < Bytes.size(); ++I)
        if (Bytes[I] == '\r' || Bytes[I] == '\n') {
            I += Bytes[I] == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n';
            Lines.emplace_back();
        } else {
            Lines.back() += Bytes[I];
        }
    if (!Bytes.empty() && (Bytes.back() == '\r' || Bytes.back() == '\n'))
        Lines.pop_back();
    return Lines.size() == 1 && Bytes.empty() ? std::vector<std::string>() : Lines;
}

struct BufferCase {
    const char* Label;
    std::string Bytes;
    std::vector<std::string> Lines;
    bool EndsWithBreak;
    std::string Written;
};
CORVALA_PRINT_LABEL(BufferCase)

class RawTextBufferRoundTrip : public testing::TestWithParam<BufferCase> {};

TEST_P(RawTextBufferRoundTrip, SplitsAndJoins) {
    const BufferCase& Case = GetParam();
    const RawTextBuffer Buffer = RawTextBuffer::FromBytes(Case.Bytes);
    EXPECT_EQ(Buffer.CopyLines(), Case.Lines);
    EXPECT_EQ(Buffer.EndsWithBreak, Case.EndsWithBreak);
    EXPECT_EQ(Buffer.ToBytes(), Case.Written);

    // Taking back what it wrote, a rewritten line among them, leaves the lines and the next write as they
    // were; the rewritten line in the middle splits the runs of lines written as they were loaded.
    RawTextBuffer Taken = Buffer;
    if (const std::size_t Middle = Taken.LineCount() / 2; Taken.LineCount() > 0)
        Taken.SetLine(Middle, std::string(Taken.Line(Middle)));
    EXPECT_EQ(Taken.ToBytes(), Case.Written);
    Taken.TakeWritten();
    EXPECT_EQ(Taken.LoadedText(), Case.Written);
    EXPECT_EQ(Taken.CopyLines(), Case.Lines);
    EXPECT_EQ(Taken.ToBytes(), Case.Written);

    // The pieces join to what ToBytes writes; taken back without the bytes, they are the loaded text when
    // it is asked for, and a line rewritten first is no part of it.
    RawTextBuffer Pieced = Buffer;
    if (Pieced.LineCount() > 0)
        Pieced.SetLine(0, std::string(Pieced.Line(0)));
    std::string Joined;
    for (const std::string_view Piece : Pieced.Pieces())
        Joined += Piece;
    EXPECT_EQ(Joined, Case.Written);
    RawTextBuffer Asked = Pieced;
    Asked.TakeWritten();
    EXPECT_EQ(Asked.LoadedText(), Case.Written);
    EXPECT_EQ(Asked.CopyLines(), Case.Lines);
    Pieced.TakeWritten();
    if (Pieced.LineCount() > 0)
        Pieced.SetLine(0, "changed");
    EXPECT_EQ(Pieced.LoadedText(), Case.Written);
    EXPECT_EQ(Pieced.ToBytes().substr(0, 7), Case.Lines.empty() ? "" : "changed");
}

// A text longer than the few samples its room is judged from, whose lines are long where they are taken
// and many and short between them, so that the room runs out and grows: every line is still split as a
// plain reading splits it, with each kind of break and with none at the end.
TEST(RawTextBuffer, LongTextWithLinesShorterThanItsSamplesSplitsWhole) {
    for (const std::string Break : {"\n", "\r\n", "\r"})
        for (const bool Final : {true, false}) {
            std::string Bytes;
            for (int Part = 0; Part < 64; ++Part) {
                Bytes += std::string(4100, static_cast<char>('a' + Part % 26)) + Break;
                for (int Empty = 0; Empty < (Part % 3) * 1500; ++Empty)
                    Bytes += Break;
                Bytes += "x" + Break;
            }
            Bytes += "end";
            if (Final)
                Bytes += Break;
            const RawTextBuffer Buffer = RawTextBuffer::FromBytes(Bytes);
            ASSERT_EQ(Buffer.CopyLines(), PlainLines(Bytes)) << Break.size() << Final;
            EXPECT_EQ(Buffer.EndsWithBreak, Final);
            EXPECT_EQ(Buffer.LfBreaks, Break == "\n");
        }
}

// Each kind of break, a define directive and three dashes at every place around the steps of the split
// (sixteen, thirty-two and sixty-four bytes), with fewer dashes, some split by a break, and a directive
// or dashes cut short by the end of the text: the lines are those of a plain reading, and the lines noted
// as holding the directive or the dashes are those that hold them.
TEST(RawTextBuffer, BreaksAndDirectivesAtEveryPlaceOfTheSplit) {
    for (const std::string Break : {"\n", "\r\n", "\r", "\n\r"})
        for (std::size_t At = 0; At < 140; ++At)
            for (const std::string Tail : {"", "{$define X}", "$defin", "---", "--"}) {
                std::string Bytes = std::string(At, 'a') + Break + "{$define A}" + Break + "b$define" +
                                    std::string(At % 70, 'c') + "---" + Break + "--" + Break + "-" + Break +
                                    "$ifdef $undef $endif}--" + Tail;
                const RawTextBuffer Buffer = RawTextBuffer::FromBytes(Bytes);
                const std::vector<std::string> Lines = PlainLines(Bytes);
                ASSERT_EQ(Buffer.CopyLines(), Lines) << At << Tail;
                std::vector<std::uint32_t> Holding, HoldingRule;
                for (std::size_t I = 0; I < Lines.size(); ++I) {
                    if (ContainsText(Lines[I], RawTextBuffer::Directive))
                        Holding.push_back(static_cast<std::uint32_t>(I));
                    if (ContainsText(Lines[I], RawTextBuffer::Rule))
                        HoldingRule.push_back(static_cast<std::uint32_t>(I));
                }
                ASSERT_NE(Buffer.DirectiveLines(), nullptr);
                EXPECT_EQ(*Buffer.DirectiveLines(), Holding) << At << Tail;
                ASSERT_NE(Buffer.RuleLines(), nullptr);
                EXPECT_EQ(*Buffer.RuleLines(), HoldingRule) << At << Tail;
                EXPECT_EQ(Buffer.LfBreaks, Break == "\n");
            }
}

// Each rewritten line is written from its own text, whichever order the lines were rewritten in, with the
// lines around it from the loaded text.
TEST(RawTextBuffer, RewrittenLinesAreWrittenFromTheirOwnText) {
    for (const std::string Break : {"\n", "\r\n"}) {
        RawTextBuffer Buffer =
            RawTextBuffer::FromBytes("a" + Break + "b" + Break + "c" + Break + "d" + Break + "e");
        for (const std::size_t Line : {3u, 2u, 1u})
            Buffer.SetLine(Line, std::string(1, static_cast<char>('B' + Line - 1)));
        EXPECT_EQ(Buffer.ToBytes(), "a" + Break + "B" + Break + "C" + Break + "D" + Break + "e");
    }
}

// The first line from each start that holds a part, as reading line by line finds it: in loaded text with
// each kind of break, where a match runs over a break or lies in one, in lines joined with no break between
// them, with a line replaced, and once a written text is taken back.
TEST(RawTextBuffer, FirstLineWithFindsWhatReadingLineByLineFinds) {
    const std::vector<std::string> Lines = {"{$define A}",
                                            "",
                                            "x{$def",
                                            "ine B}",
                                            std::string(40, '-') + "{$define C}",
                                            "ab",
                                            "{.$define D} ab $define",
                                            std::string(33, 'y'),
                                            "$define",
                                            "a",
                                            "$defin",
                                            "--",
                                            "-",
                                            "---x---",
                                            "a---"};
    std::vector<RawTextBuffer> Buffers;
    for (const std::string Break : {"\n", "\r\n", "\r"}) {
        std::string Bytes;
        for (const std::string& Line : Lines)
            Bytes += Line + Break;
        Buffers.push_back(RawTextBuffer::FromBytes(Bytes));
        Buffers.push_back(RawTextBuffer::FromBytes(Bytes.substr(0, Bytes.size() - Break.size())));
    }
    Buffers.push_back(RawTextBuffer::FromLines(Lines));
    RawTextBuffer Edited = Buffers.front();
    Edited.SetLine(3, "ine B} $define");
    Buffers.push_back(Edited);
    Edited.TakeWritten();
    Buffers.push_back(Edited);
    ASSERT_EQ(Edited.LoadedText(), Edited.ToBytes()); // joined: the lines point into the written text
    Buffers.push_back(Edited);
    for (const RawTextBuffer& Buffer : Buffers)
        for (const std::string_view Part : {"$define", "ab", "a", "b\na", "\r", "B}", "yyyy", "", "zz", "---",
                                            "---x---", "--\n-", "---{$define C}", "a---", "----"})
            for (std::size_t From = 0; From <= Buffer.LineCount(); ++From) {
                std::size_t Expected = From;
                while (Expected < Buffer.LineCount() && !ContainsText(Buffer.Line(Expected), Part))
                    ++Expected;
                ASSERT_EQ(Buffer.FirstLineWith(Part, From), Expected)
                    << Part << " from " << From << " in " << Buffer.ToBytes();
            }
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, RawTextBufferRoundTrip,
    testing::Values(
        BufferCase{"Empty", "", {}, false, ""}, BufferCase{"OneLineNoBreak", "a", {"a"}, false, "a"},
        BufferCase{"CrLf", "a\r\nb\r\n", {"a", "b"}, true, "a\r\nb\r\n"},
        BufferCase{"LfKept", "a\nb\n", {"a", "b"}, true, "a\nb\n"},
        BufferCase{"LfWithoutFinalBreak", "a\nb", {"a", "b"}, false, "a\nb"},
        BufferCase{"OnlyALf", "\n", {""}, true, "\n"},
        BufferCase{"LoneCr", "a\rb\r", {"a", "b"}, true, "a\r\nb\r\n"},
        // one CR LF among LF breaks: the whole file gets CR LF
        BufferCase{"MixedLfAndCrLf", "a\nb\r\nc\n", {"a", "b", "c"}, true, "a\r\nb\r\nc\r\n"},
        BufferCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}, false, "a\r\n\r\nb"},
        BufferCase{"FinalCrAfterLfs", "a\nb\r", {"a", "b"}, true, "a\r\nb\r\n"},
        BufferCase{"BlankLinesKept", "\r\n\r\nx\r\n\r\n", {"", "", "x", ""}, true, "\r\n\r\nx\r\n\r\n"},
        BufferCase{"BlankLfLinesKept", "\n\nx\n\n", {"", "", "x", ""}, true, "\n\nx\n\n"},
        BufferCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}, false, "a\r\n\r\nb"},
        // each kind of break first, last and next to each other, where a scan that looks for
        // CR and LF apart could lose its place
        BufferCase{"OnlyACr", "\r", {""}, true, "\r\n"}, BufferCase{"OnlyACrLf", "\r\n", {""}, true, "\r\n"},
        BufferCase{"LfThenFinalCr", "a\n\r", {"a", ""}, true, "a\r\n\r\n"},
        BufferCase{"CrLfCr", "\r\n\rb", {"", "", "b"}, false, "\r\n\r\nb"},
        BufferCase{"LfLfCrCrLf",
                   "a\n\nb\r\rc\r\nd",
                   {"a", "", "b", "", "c", "d"},
                   false,
                   "a\r\n\r\nb\r\n\r\nc\r\nd"},
        // a CR LF split by the steps of the scan, at sixteen and at thirty-two bytes, and a lone CR at
        // the end of one
        BufferCase{
            "CrLfAcrossSteps",
            "aaaaaaaaaaaaaaa\r\nbbbbbbbbbbbbbb\r\rc" + std::string(17, 'd') + "\r\n" + std::string(28, 'e') +
                "\r",
            {"aaaaaaaaaaaaaaa", "bbbbbbbbbbbbbb", "", "c" + std::string(17, 'd'), std::string(28, 'e')},
            true,
            "aaaaaaaaaaaaaaa\r\nbbbbbbbbbbbbbb\r\n\r\nc" + std::string(17, 'd') + "\r\n" +
                std::string(28, 'e') + "\r\n"},
        BufferCase{"CrLfAcrossThirtyTwo",
                   std::string(31, 'x') + "\r\ny",
                   {std::string(31, 'x'), "y"},
                   false,
                   std::string(31, 'x') + "\r\ny"},
        BufferCase{"CrLfAfterLongLfRun",
                   "a\nb\nc\nd\r\ne",
                   {"a", "b", "c", "d", "e"},
                   false,
                   "a\r\nb\r\nc\r\nd\r\ne"},
        BufferCase{"NulAndHighBytesKept",
                   "\0\xff\x80{$define \xe9}\0"s,
                   {"\0\xff\x80{$define \xe9}\0"s},
                   false,
                   "\0\xff\x80{$define \xe9}\0"s}),
    [](const testing::TestParamInfo<BufferCase>& Info) { return std::string(Info.param.Label); });

} // namespace
