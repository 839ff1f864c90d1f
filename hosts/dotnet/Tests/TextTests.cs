// Text pages through the managed layer: characters as UTF-16 units, boxes and rectangles
// through out-parameters, the character under a point, and searches forwards and backwards
// with UTF-16 patterns.
using System;
using System.Collections.Generic;

namespace PdfiumHost.Tests {

  static class TextTests {
    const string kPage =
        "The quick brown fox\r\njumps over the lazy dog\r\nfox and dog and fox\r\ncafé";

    public static void Register(TestRunner runner) {
      runner.RunWith(Families.Text, "text: characters, lines and text ranges", () => {
        Fixtures.WithText(Fixtures.Text(), text => {
          Check.Equal(kPage.Length, text.CharCount, "characters with the generated line breaks");
          Check.Equal(kPage, text.AllText(), "page text");
          Check.Equal("The quick brown fox", text.FirstLine(), "first line");
          Check.Equal("quick", text.GetText(4, 5), "a range");

          ushort[] units = { 9, 9, 9, 9 };
          Check.Equal(3, Native.PDFium_GetText(text.Handle, kPage.Length - 2, 10, units),
                      "a count past the end is cut");
          Check.Equal("fé", new string(new[] { (char)units[0], (char)units[1] }), "last two units");
          Check.Equal((ushort)0, units[2], "terminator");
          Check.Equal(1, Native.PDFium_GetText(text.Handle, 0, 0, units), "count 0");
          Check.Equal(0, Native.PDFium_GetText(text.Handle, kPage.Length, 1, units),
                      "start at end");

          double left, right, bottom, top;
          Check.Equal(1,
                      Native.PDFium_GetTextCharBox(text.Handle, 0, out left, out right, out bottom,
                                                   out top),
                      "box of T");
          Check.True(left >= 71 && right <= 81 && left < right,
                     "T spans its advance: " + left + ".." + right);
          Check.True(bottom >= 699 && top <= 710 && bottom < top,
                     "T stands on the baseline: " + bottom + ".." + top);
          Check.Equal(12.0, Native.PDFium_GetTextFontSize(text.Handle, 0), "font size");
          Check.Equal(1.0, Native.PDFium_GetTextFontSize(text.Handle, 19), "generated break");
          int at = Native.PDFium_GetTextCharIndexAtPos(text.Handle, (left + right) / 2,
                                                       (bottom + top) / 2, 0, 0);
          Check.Equal(0, at, "the character under the point");
          Check.Equal(-1, Native.PDFium_GetTextCharIndexAtPos(text.Handle, 500, 100, 0, 0),
                      "nothing under an empty point");

          Check.Equal(4, Native.PDFium_CountTextRects(text.Handle, 0, -1), "one rectangle a line");
          double rl, rt, rr, rb;
          Check.Equal(1, Native.PDFium_GetTextRect(text.Handle, 0, out rl, out rt, out rr, out rb),
                      "first rectangle");
          Check.True(rl < rr && rb < rt && rt > 700,
                     "first line's rectangle: " + rl + "," + rt + "," + rr + "," + rb);
          Check.Equal(0, Native.PDFium_GetTextRect(text.Handle, 4, out rl, out rt, out rr, out rb),
                      "past the last rectangle");
          Check.Equal(0.0, rl + rt + rr + rb, "four zeros");
        });
      });

      runner.RunWith(Families.Text, "text: search forwards and backwards", () => {
        Fixtures.WithText(Fixtures.Text(), text => {
          Check.Equal("16 46 62", Forward(text, "fox", 0, 0), "fox forwards");
          Check.Equal("16 46 62", Forward(text, "FOX", 0, 0), "case ignored");
          Check.Equal("", Forward(text, "FOX", 0x1, 0), "match case");
          Check.Equal("46 62", Forward(text, "fox", 0, 20), "from the second line on");
          Check.Equal("41", Forward(text, "dog fox", 0, 0), "two words across a line break");
          Check.Equal("", Forward(text, "do", 0x2, 0), "whole word");
          Check.Equal("67", Forward(text, "café", 0, 0), "a non-ASCII pattern");

          using (TextSearch search = text.Find("dog fox")) {
            search.Next();
            Check.Equal(8, search.Count, "match count includes the line break");
          }
          using (TextSearch search = text.Find("fox", 0, -1)) {
            Check.True(!search.Next(), "no forward search from the end");
            List<int> found = new List<int>();
            while (search.Prev()) found.Add(search.Index);
            Check.Equal("62 46 16", string.Join(" ", found), "fox backwards");
            Check.True(search.Next() && search.Index == 46, "forwards again from the first match");
          }
        });
      });
    }

    // The indices of every forward match.
    static string Forward(PdfText text, string pattern, ulong flags, int start) {
      List<int> found = new List<int>();
      using (TextSearch search = text.Find(pattern, flags, start)) {
        while (search.Next()) found.Add(search.Index);
      }
      return string.Join(" ", found);
    }
  }

}  // namespace PdfiumHost.Tests
