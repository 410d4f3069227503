#include "model/RawTextBuffer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    Taken.TakeWritten(Taken.ToBytes());
    EXPECT_EQ(Taken.LoadedText(), Case.Written);
    EXPECT_EQ(Taken.CopyLines(), Case.Lines);
    EXPECT_EQ(Taken.ToBytes(), Case.Written);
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
