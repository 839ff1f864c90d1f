// Writes small PDF files for the tests: numbered objects given as PDF source text (one char
// per byte), a cross-reference table with computed offsets, a trailer.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Text;

namespace PdfiumHost.Tests {

  public sealed class PdfBuilder {
    readonly SortedDictionary<int, string> objects_ = new SortedDictionary<int, string>();
    string trailer_ = "";
    bool broken_xref_;

    // Object `number` (generation 0) with the given body, such as "<< /Type /Catalog >>".
    public PdfBuilder Object(int number, string body) {
      objects_[number] = body;
      return this;
    }

    // A stream object: dictionary entries without << >>, and the data; /Length is computed.
    public PdfBuilder Stream(int number, string entries, string data) {
      return Object(number, "<< " + entries + " /Length " + data.Length + " >>\nstream\n" + data +
                                "\nendstream");
    }

    // The information dictionary as object `number`, referred to from the trailer.
    public PdfBuilder Info(int number, string entries) {
      Object(number, "<< " + entries + " >>");
      trailer_ += " /Info " + number + " 0 R";
      return this;
    }

    // Writes every cross-reference offset 7 bytes off, so the table must be rebuilt.
    public PdfBuilder BreakXref() {
      broken_xref_ = true;
      return this;
    }

    public byte[] Build() {
      StringBuilder output = new StringBuilder("%PDF-1.7\n%\u00E2\u00E3\u00CF\u00D3\n");
      int size = objects_.Count == 0 ? 1 : objects_.Keys.Max() + 1;
      long[] offsets = new long[size];
      foreach (KeyValuePair<int, string> entry in objects_) {
        offsets[entry.Key] = output.Length;
        output.Append(entry.Key).Append(" 0 obj\n").Append(entry.Value).Append("\nendobj\n");
      }
      int xref = output.Length;
      output.Append("xref\n0 ").Append(size).Append('\n');
      for (int i = 0; i < size; ++i) {
        output.Append(objects_.ContainsKey(i)
                          ? (offsets[i] + (broken_xref_ ? 7 : 0)).ToString("D10") + " 00000 n \n"
                          : "0000000000 65535 f \n");
      }
      output.Append("trailer\n<< /Size ").Append(size).Append(" /Root 1 0 R").Append(trailer_);
      output.Append(" >>\nstartxref\n").Append(xref).Append("\n%%EOF\n");
      return Bytes(output.ToString());
    }

    // A catalog (object 1, with `catalog_entries`), a page tree (object 2) and the pages from
    // object 3 on, each given by its page dictionary's extra entries.
    public static PdfBuilder WithPages(string[] pages, string catalog_entries = "") {
      PdfBuilder builder = new PdfBuilder();
      builder.Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalog_entries + " >>");
      string kids = string.Join(" ", pages.Select((_, i) => (3 + i) + " 0 R"));
      builder.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + pages.Length + " >>");
      for (int i = 0; i < pages.Length; ++i) {
        builder.Object(3 + i, "<< /Type /Page /Parent 2 0 R " + pages[i] + " >>");
      }
      return builder;
    }

    // Each char of `text` as one byte.
    public static byte[] Bytes(string text) {
      return text.Select(c => (byte)c).ToArray();
    }
  }

}  // namespace PdfiumHost.Tests
