// Real files of the shared corpus through the managed layer, when the corpus is there: each
// opens by path (or fails with a load error code), its first page renders with its form
// fields, its outline and text are read; every fourth file also opens through a reader
// delegate and must render the same pixels.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;

namespace PdfiumHost.Tests {

  static class CorpusTests {
    const int kThumbnail = 150;

    public static void Register(TestRunner runner, string corpus) {
      if (corpus == null || !Directory.Exists(corpus)) {
        string reason = "no corpus folder at " + (corpus ?? "(none given)");
        if (Environment.GetEnvironmentVariable("PDFIUM_REQUIRE_CORPUS") == "1") {
          runner.Run("corpus", () => Check.True(false, reason));
        } else {
          runner.Skip("corpus", reason);
        }
        return;
      }
      List<string> files = new[] { "pdfjs", "samples" }
                               .Select(folder => Path.Combine(corpus, folder))
                               .Where(Directory.Exists)
                               .SelectMany(folder => Directory.GetFiles(folder, "*.pdf"))
                               .OrderBy(path => path, StringComparer.Ordinal)
                               .ToList();
      if (files.Count == 0) {
        runner.Skip("corpus", "no PDF files under " + corpus);
        return;
      }
      bool text = TestRunner.Exports(Families.Text);
      bool navigation = TestRunner.Exports(Families.Navigation);
      bool forms = TestRunner.Exports(Families.FormEnvironments);
      runner.Run("corpus: " + files.Count + " files through the managed layer", () => {
        int opened = 0;
        for (int i = 0; i < files.Count; ++i) {
          string password = Path.GetFileName(files[i]) == "libreoffice-writer-password.pdf"
                                ? "openpassword"
                                : null;
          string by_path;
          try {
            by_path = Visit(PdfDocument.OpenFile(files[i], password), text, navigation, forms);
          } catch (PdfLoadException e) {
            Check.True(e.Code >= 2 && e.Code <= 5, files[i] + ": load error code " + e.Code);
            continue;
          }
          ++opened;
          if (i % 4 != 0)
            continue;
          CustomReader reader;
          using (FileStream stream = File.OpenRead(files[i])) {
            reader = CustomReader.FromStream(stream);
            string by_reader = Visit(PdfDocument.OpenReader(reader, password), false, false, forms);
            Check.Equal(by_path.Split(' ')[0], by_reader.Split(' ')[0],
                        files[i] + ": the same pixels through a reader");
          }
          Check.Equal(0L, reader.Failures, files[i] + ": reader failures");
        }
        Check.True(opened * 2 > files.Count, "most files open: " + opened + " of " + files.Count);
      });
    }

    // A fingerprint of the first page's thumbnail, then a summary of its text and outline.
    static string Visit(PdfDocument document, bool text, bool navigation, bool forms) {
      using (document) {
        string summary = "";
        if (navigation)
          summary += " outline " + Outline.Read(document).Count;
        if (document.PageCount <= 0)
          return "empty" + summary;
        IntPtr page = Native.PDFium_LoadPage(document.Handle, 0);
        if (page == IntPtr.Zero)
          return "no page" + summary;
        try {
          double width = Native.PDFium_GetPageWidth(page);
          double height = Native.PDFium_GetPageHeight(page);
          double scale = kThumbnail / Math.Max(Math.Max(width, height), 1);
          RenderPageRequest request = new RenderPageRequest();
          request.page = page;
          request.output_width = Math.Max(1, (int)(width * scale));
          request.output_height = Math.Max(1, (int)(height * scale));
          request.antialias = 1;
          request.background = -1;
          if (forms)
            request.form = Native.GetFPDFForm(document.Handle);
          string fingerprint = Fingerprint.Of(PageImage.Render(ref request));
          if (text) {
            IntPtr text_page = Native.PDFium_LoadTextPage(page);
            summary += " chars " + Native.PDFium_CountTextChars(text_page);
            Native.PDFium_CloseTextPage(text_page);
          }
          return fingerprint + summary;
        } finally {
          Native.PDFium_ClosePage(page);
        }
      }
    }
  }

}  // namespace PdfiumHost.Tests
