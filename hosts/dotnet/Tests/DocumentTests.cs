// Documents through the managed layer: opening by path (a non-ASCII one too), memory block
// and reader delegate, the load error codes, passwords and permissions, page count, page
// sizes and metadata.
using System;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;

namespace PdfiumHost.Tests {

  static class DocumentTests {
    const ulong kUntouched = 0xDEADBEEFCAFEUL;

    public static void Register(TestRunner runner) {
      runner.Run("documents: the three loads open the same document", () => {
        byte[] pdf = Fixtures.Basic();
        string path = Fixtures.WriteTemp(pdf, "Résumé dokument.pdf");
        PdfDocument[] documents = {
          PdfDocument.OpenFile(path),
          PdfDocument.OpenMemory(pdf),
          PdfDocument.OpenReader(CustomReader.FromBytes(pdf)),
        };
        foreach (PdfDocument document in documents) {
          using (document) {
            Check.Equal(3, document.PageCount, "page count");
            Check.Equal("Résumé", document.MetaText("Title"), "title");
            Check.Equal("Jane Doe", document.MetaText("Author"), "author");
            Check.Equal(0xFFFFFFFFUL, document.Permissions, "permissions of a plain document");
          }
        }
      });

      runner.Run("documents: the error code is 64 bits and always written", () => {
        ulong error = kUntouched;
        IntPtr missing = Native.PDFium_LoadDocument(
            Path.Combine(Fixtures.TempDirectory, "no such file.pdf"), null, out error);
        Check.Equal(IntPtr.Zero, missing, "missing file handle");
        Check.Equal(2UL, error, "missing file code, upper half cleared");

        error = kUntouched;
        Check.Equal(IntPtr.Zero, Native.PDFium_LoadDocument(null, null, out error), "null path");
        Check.Equal(2UL, error, "null path code");

        byte[] garbage = Encoding.ASCII.GetBytes("this is not a PDF file at all, not even close");
        foreach (int size in new[] { garbage.Length, 0 }) {
          GCHandle pinned = GCHandle.Alloc(garbage, GCHandleType.Pinned);
          error = kUntouched;
          IntPtr handle =
              Native.PDFium_LoadMemDocument(pinned.AddrOfPinnedObject(), size, null, out error);
          pinned.Free();
          Check.Equal(IntPtr.Zero, handle, "garbage handle, size " + size);
          Check.Equal(3UL, error, "garbage code, size " + size);
        }

        // A success leaves the last failure's code in place: the handle tells success.
        byte[] pdf = Fixtures.Basic();
        GCHandle block = GCHandle.Alloc(pdf, GCHandleType.Pinned);
        error = kUntouched;
        IntPtr document =
            Native.PDFium_LoadMemDocument(block.AddrOfPinnedObject(), pdf.Length, "", out error);
        Check.True(document != IntPtr.Zero, "plain document opens");
        Check.Equal(3UL, error, "stale code after a success");
        Native.PDFium_CloseDocument(document);
        block.Free();
      });

      runner.Run("documents: a cut file fails with 3, a damaged one is repaired", () => {
        byte[] pdf = Fixtures.Basic();
        byte[] truncated = new byte[12];
        Array.Copy(pdf, truncated, truncated.Length);
        ulong code = LoadCode(truncated, null);
        Check.Equal(3UL, code, "truncated file");

        // Offsets of the cross-reference table all wrong: the engine rebuilds it.
        PdfBuilder broken = PdfBuilder.WithPages(new[] { "/MediaBox [0 0 200 300]" }).BreakXref();
        using (PdfDocument document = PdfDocument.OpenMemory(broken.Build())) {
          Check.Equal(1, document.PageCount, "pages of the repaired file");
        }
      });

      runner.Run("documents: passwords and permissions of encrypted files", () => {
        byte[] encrypted = Fixtures.Encrypt(Fixtures.Basic(), "user", "owner", "128",
                                            "--print=none --modify=none --use-aes=y");
        Check.True(encrypted != null, "qpdf encrypts the fixture");
        if (encrypted == null)
          return;
        Check.Equal(4UL, LoadCode(encrypted, "wrong"), "wrong password");
        Check.Equal(4UL, LoadCode(encrypted, null), "no password");

        CustomReader reader = CustomReader.FromBytes(encrypted);
        ulong error;
        IntPtr refused = Native.PDFium_LoadCustomDocument(reader.Record, "wrong", out error);
        Check.Equal(IntPtr.Zero, refused, "wrong password through the reader");
        Check.Equal(4UL, error, "reader code");

        using (PdfDocument user = PdfDocument.OpenReader(reader, "user")) {
          ulong permissions = user.Permissions;
          Check.Equal(0xFFFFF0C0UL, permissions & 0xFFFFF0C3UL, "fixed bits of user permissions");
          Check.Equal(0UL, permissions & 0x4UL, "no printing for the user");
          Check.Equal("Résumé", user.MetaText("Title"), "decrypted title");
        }
        using (PdfDocument owner = PdfDocument.OpenMemory(encrypted, "owner")) {
          Check.Equal(0xFFFFFFFCUL, owner.Permissions, "owner permissions");
        }
      });

      runner.Run("documents: page sizes by index and metadata buffers", () => {
        using (PdfDocument document = PdfDocument.OpenMemory(Fixtures.Basic())) {
          double width, height;
          Check.True(document.PageSize(0, out width, out height), "size of page 1");
          Check.Equal(612.0, width, "width of page 1");
          Check.Equal(792.0, height, "height of page 1");
          Check.True(document.PageSize(1, out width, out height), "size of page 2");
          Check.Equal(300.0, width, "rotated page width");
          Check.Equal(200.0, height, "rotated page height");
          Check.True(document.PageSize(2, out width, out height), "size of page 3");
          Check.Equal(300.0, width, "cropped page width");
          Check.Equal(400.0, height, "cropped page height");
          width = height = -5;
          Check.Equal(0,
                      Native.PDFium_GetPageSizeByIndex(document.Handle, 3, out width, out height),
                      "index past the end");
          Check.Equal(-5.0, width, "width untouched");
          Check.Equal(0,
                      Native.PDFium_GetPageSizeByIndex(document.Handle, -1, out width, out height),
                      "index -1");

          Check.Equal("", document.MetaText("Subject"), "missing key reads as empty");
          Check.Equal(2UL, Native.PDFium_GetMetaText(document.Handle, "Subject", null, 0),
                      "missing key needs the terminator");
          Check.Equal(0UL, Native.PDFium_GetMetaText(document.Handle, null, null, 0), "null key");
          Check.Equal(14UL, Native.PDFium_GetMetaText(document.Handle, "Title", null, 0),
                      "six characters and the terminator");
        }
      });
    }

    // The code a failed memory load writes; kUntouched when the load succeeds.
    static ulong LoadCode(byte[] pdf, string password) {
      GCHandle pinned = GCHandle.Alloc(pdf, GCHandleType.Pinned);
      try {
        ulong error = kUntouched;
        IntPtr document = Native.PDFium_LoadMemDocument(pinned.AddrOfPinnedObject(), pdf.Length,
                                                        password, out error);
        if (document == IntPtr.Zero)
          return error;
        Native.PDFium_CloseDocument(document);
        return kUntouched;
      } finally {
        pinned.Free();
      }
    }
  }

}  // namespace PdfiumHost.Tests
