// The documents the tests open, built here, and the temporary folder their files go to.
// Encrypted variants are written by the qpdf command.
using System;
using System.Diagnostics;
using System.IO;

namespace PdfiumHost.Tests {

  public static class Fixtures {
    static string temp_directory_;

    // A folder of this run's files; Program removes it at the end.
    public static string TempDirectory {
      get {
        if (temp_directory_ == null) {
          temp_directory_ = Path.Combine(Path.GetTempPath(), "pdfium-managed-" + Guid.NewGuid());
          Directory.CreateDirectory(temp_directory_);
        }
        return temp_directory_;
      }
    }

    public static void RemoveTempDirectory() {
      if (temp_directory_ != null && Directory.Exists(temp_directory_)) {
        Directory.Delete(temp_directory_, true);
      }
    }

    // Opens `pdf` from memory and page `index` of it for `body`, closing both afterwards.
    public static void WithPage(byte[] pdf, int index, Action<PdfDocument, PdfPage> body) {
      using (PdfDocument document = PdfDocument.OpenMemory(pdf)) {
        using (PdfPage page = document.LoadPage(index)) body(document, page);
      }
    }

    // The same with the text page of page 1.
    public static void WithText(byte[] pdf, Action<PdfText> body) {
      WithPage(pdf, 0, (document, page) => { using (PdfText text = page.LoadText()) body(text); });
    }

    public static string WriteTemp(byte[] data, string name) {
      string path = Path.Combine(TempDirectory, name);
      File.WriteAllBytes(path, data);
      return path;
    }

    const string kHelvetica =
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica " + "/Encoding /WinAnsiEncoding >>";

    // Three pages: a letter page with a red rectangle and a line of text, a rotated small page,
    // and a letter page with a crop box. Title "Résumé" (UTF-16), author "Jane Doe".
    public static byte[] Basic() {
      return PdfBuilder
          .WithPages(new[] {
            "/MediaBox [0 0 612 792] /Contents 10 0 R /Resources << /Font << /F1 11 0 R >> >>",
            "/MediaBox [0 0 200 300] /Rotate 90",
            "/MediaBox [0 0 612 792] /CropBox [100 100 400 500]",
          })
          .Stream(10, "",
                  "1 0 0 rg 100 600 200 100 re f BT /F1 24 Tf 72 500 Td (Hello World) Tj ET")
          .Object(11, kHelvetica)
          .Info(12, "/Title <FEFF005200E900730075006D00E9> /Author (Jane Doe)")
          .Build();
    }

    // An outline of three items (one with a child), named destinations, a URI base, and a
    // first page with three links: a URI link overlapped by a go-to link, and a launch link.
    public static byte[] Navigation() {
      return PdfBuilder
          .WithPages(
              new[] {
                "/MediaBox [0 0 612 792] /Annots [40 0 R 41 0 R 42 0 R]",
                "/MediaBox [0 0 612 792]",
                "/MediaBox [0 0 612 792]",
              },
              "/Outlines 20 0 R /Names << /Dests 30 0 R >> /URI << /Base (http://example.com/) >>")
          .Object(20, "<< /Type /Outlines /First 21 0 R /Last 23 0 R /Count 3 >>")
          .Object(21, "<< /Title (Chapter\\t1) /Parent 20 0 R /Next 22 0 R /First 24 0 R " +
                          "/Last 24 0 R /Count 1 /Dest [4 0 R /XYZ 100 700 0] >>")
          .Object(22, "<< /Title <FEFF005200E900730075006D00E9> /Parent 20 0 R /Prev 21 0 R " +
                          "/Next 23 0 R /Dest /Appendix >>")
          .Object(23, "<< /Title (Web) /Parent 20 0 R /Prev 22 0 R " +
                          "/A << /S /URI /URI (http://example.org/x) >> >>")
          .Object(24, "<< /Title (Section 1.1) /Parent 21 0 R " +
                          "/A << /S /GoTo /D [5 0 R /FitR 10 20 30 40 50] >> >>")
          .Object(30, "<< /Names [(Appendix) [5 0 R /Fit]] >>")
          .Object(40, "<< /Type /Annot /Subtype /Link /Rect [100 100 200 200] " +
                          "/A << /S /URI /URI (relative/page.html) >> >>")
          .Object(41, "<< /Type /Annot /Subtype /Link /Rect [250 250 150 150] " +
                          "/Dest [4 0 R /FitH 500] >>")
          .Object(42, "<< /Type /Annot /Subtype /Link /Rect [300 300 400 400] " +
                          "/A << /S /Launch /F (app.exe) >> >>")
          .Build();
    }

    // One page of three lines, each drawn by its own text-showing operator, and a fourth line
    // with a WinAnsi é.
    public static byte[] Text() {
      return PdfBuilder
          .WithPages(new[] {
            "/MediaBox [0 0 612 792] /Contents 10 0 R /Resources << /Font << /F1 11 0 R >> >>",
          })
          .Stream(10, "",
                  "BT /F1 12 Tf 72 700 Td (The quick brown fox) Tj 0 -20 Td " +
                      "(jumps over the lazy dog) Tj 0 -20 Td (fox and dog and fox) Tj " +
                      "0 -20 Td (caf\\351) Tj ET")
          .Object(11, kHelvetica)
          .Build();
    }

    // A text field "name" on page 1 (value Alice, default Bob) and a check box "agree" on
    // page 3. Page 1 opens with a go-to to page 3 and closes with the named action NextPage;
    // page 2 opens by hiding "name" and closes by resetting the form. The document closes with
    // a go-to to page 1 (Fit) and opens with a go-to to page 2 (FitH 500).
    public static byte[] Forms() {
      return PdfBuilder
          .WithPages(
              new[] {
                "/MediaBox [0 0 612 792] /Annots [20 0 R] /AA << " +
                    "/O << /S /GoTo /D [5 0 R /XYZ 100 700 0] >> /C << /S /Named /N /NextPage >> >>",
                "/MediaBox [0 0 612 792] /AA << /O << /S /Hide /T (name) >> " +
                    "/C << /S /ResetForm >> >>",
                "/MediaBox [0 0 612 792] /Annots [21 0 R]",
              },
              "/AcroForm << /Fields [20 0 R 21 0 R] /DA (/Helv 0 Tf 0 g) " +
                  "/DR << /Font << /Helv 11 0 R >> >> >> " +
                  "/AA << /WC << /S /GoTo /D [3 0 R /Fit] >> >> " +
                  "/OpenAction << /S /GoTo /D [4 0 R /FitH 500] >>")
          .Object(11, kHelvetica)
          .Object(20, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Alice) /DV (Bob) " +
                          "/Rect [100 600 300 630] /P 3 0 R /F 4 /DA (/Helv 12 Tf 0 g) >>")
          .Object(21, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Off /DV /Off " +
                          "/AS /Off /Rect [100 100 120 120] /P 5 0 R /F 4 >>")
          .Build();
    }

    // `pdf` encrypted by `qpdf --encrypt USER OWNER BITS <extra> --`, weak algorithms allowed;
    // null when qpdf is missing or fails.
    public static byte[] Encrypt(byte[] pdf, string user, string owner, string bits,
                                 string extra = "") {
      string input = WriteTemp(pdf, "plain-" + Guid.NewGuid() + ".pdf");
      string output = Path.Combine(TempDirectory, "encrypted-" + Guid.NewGuid() + ".pdf");
      ProcessStartInfo start = new ProcessStartInfo("qpdf");
      start.Arguments = string.Format("--allow-weak-crypto --encrypt {0} {1} {2} {3} -- {4} {5}",
                                      user, owner, bits, extra, input, output);
      start.UseShellExecute = false;
      start.RedirectStandardError = true;
      start.RedirectStandardOutput = true;
      try {
        using (Process qpdf = Process.Start(start)) {
          qpdf.StandardOutput.ReadToEnd();
          qpdf.StandardError.ReadToEnd();
          qpdf.WaitForExit();
          if (qpdf.ExitCode != 0 && qpdf.ExitCode != 3)
            return null;
        }
        return File.ReadAllBytes(output);
      } catch (System.ComponentModel.Win32Exception) {
        return null;
      }
    }
  }

}  // namespace PdfiumHost.Tests
