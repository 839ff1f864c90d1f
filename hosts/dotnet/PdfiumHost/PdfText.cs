// The text of a loaded page: characters as UTF-16 units, and searches over them. Dispose
// searches before their text page and the text page before its page.
using System;
using System.Text;

namespace PdfiumHost {

  public sealed class PdfText : NativeObject {
    internal PdfText(IntPtr handle) : base(handle) {}

    // Characters, generated spaces and line breaks included.
    public int CharCount {
      get { return Native.PDFium_CountTextChars(Handle); }
    }

    // The text of up to `count` characters from `start` on.
    public string GetText(int start, int count) {
      if (start < 0 || count < 0)
        return "";
      ushort[] units = new ushort[count + 1];
      int written = Native.PDFium_GetText(Handle, start, count, units);
      StringBuilder text = new StringBuilder(Math.Max(written - 1, 0));
      for (int i = 0; i + 1 < written; ++i) text.Append((char)units[i]);
      return text.ToString();
    }

    public string AllText() {
      return GetText(0, Math.Max(CharCount, 0));
    }

    // The first line that holds more than white space; "" when there is none.
    public string FirstLine() {
      foreach (string line in AllText().Split(new[] { "\r\n", "\n", "\r" },
                                              StringSplitOptions.None)) {
        if (line.Trim().Length > 0)
          return line.Trim();
      }
      return "";
    }

    // Flags: 0x1 match case, 0x2 whole word, 0x4 consecutive. A negative start searches
    // backwards from the end.
    public TextSearch Find(string pattern, ulong flags = 0, int start = 0) {
      return new TextSearch(Native.PDFium_FindTextStart(Handle, pattern, flags, start));
    }

    protected override void Close(IntPtr handle) {
      Native.PDFium_CloseTextPage(handle);
    }
  }

  // One search over a text page: step forwards or backwards, read the current match.
  public sealed class TextSearch : NativeObject {
    internal TextSearch(IntPtr handle) : base(handle) {}

    public bool Next() {
      return Native.PDFium_FindTextNext(Handle) == 1;
    }

    public bool Prev() {
      return Native.PDFium_FindTextPrev(Handle) == 1;
    }

    // The current match's first character index and its length in characters.
    public int Index {
      get { return Native.PDFium_GetTextSchResultIndex(Handle); }
    }

    public int Count {
      get { return Native.PDFium_GetTextSchCount(Handle); }
    }

    protected override void Close(IntPtr handle) {
      Native.PDFium_FindTextClose(handle);
    }
  }

}  // namespace PdfiumHost
