// Sample .NET host: renders page 1 of a PDF to a PNG file and prints the document's outline
// and the first line of text on page 1.
//   mono RenderFirstPage.exe INPUT.pdf OUTPUT.png [DPI] [PASSWORD]
using System;
using System.Collections.Generic;
using PdfiumHost;

static class RenderFirstPage {
  static int Main(string[] args) {
    if (args.Length < 2) {
      Console.Error.WriteLine("usage: RenderFirstPage INPUT.pdf OUTPUT.png [DPI] [PASSWORD]");
      return 2;
    }
    double dpi = args.Length > 2 ? double.Parse(args[2]) : 150;
    string password = args.Length > 3 ? args[3] : null;
    try {
      using (PdfDocument document = PdfDocument.OpenFile(args[0], password)) {
        using (PdfPage page = document.LoadPage(0)) Show(document, page, args[1], dpi);
      }
      return 0;
    } catch (PdfLoadException e) {
      Console.Error.WriteLine("{0}: {1}", args[0], e.Message);
      return 1;
    }
  }

  static void Show(PdfDocument document, PdfPage page, string output, double dpi) {
    int width = (int)Math.Ceiling(page.Width * dpi / 72);
    int height = (int)Math.Ceiling(page.Height * dpi / 72);
    PageImage image = page.Render(width, height);
    if (image == null)
      throw new InvalidOperationException("the page could not be rendered");
    PngWriter.Write(output, image);
    Console.WriteLine("{0} pages; page 1 written to {1} ({2} x {3} pixels)", document.PageCount,
                      output, image.Width, image.Height);
    Console.WriteLine("Outline:");
    PrintOutline(Outline.Read(document), "  ");
    using (PdfText text = page.LoadText()) {
      Console.WriteLine("First text line: {0}", text.FirstLine());
    }
  }

  static void PrintOutline(List<Bookmark> items, string indent) {
    foreach (Bookmark item in items) {
      Console.WriteLine("{0}{1}{2}", indent, item.Title,
                        item.PageIndex >= 0 ? " (page " + (item.PageIndex + 1) + ")" : "");
      PrintOutline(item.Children, indent + "  ");
    }
  }
}
