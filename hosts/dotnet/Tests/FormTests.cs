// Forms through the managed layer: environments from a host record built in unmanaged memory
// with managed delegates, page and document actions reaching those delegates with the
// record's address and the right values, hide and reset reaching repaint and page lookup,
// and form fields with highlight drawn through the page buffer renderer.
using System;
using System.Collections.Generic;
using System.Linq;

namespace PdfiumHost.Tests {

  static class FormTests {
    // Every callback of a record as one line of text, in order.
    sealed class Calls {
      public readonly List<string> Lines = new List<string>();
      public readonly List<IntPtr> RepaintedPages = new List<IntPtr>();
      public int InitCompletedInside = -1;

      public Calls(FormFillRecord record, IntPtr document) {
        record.GoTo = (page, zoom, values) => {
          InitCompletedInside = Native.PDFium_IsInitCompleted();
          Lines.Add(string.Format("goto {0} {1} [{2}]", page, zoom, string.Join(",", values)));
        };
        record.NamedAction = name => Lines.Add("named " + name);
        record.Repaint = (page, left, top, right, bottom) => {
          RepaintedPages.Add(page);
          Lines.Add(string.Format("repaint {0} {1} {2} {3}", left, top, right, bottom));
        };
        record.GetPage = (doc, index) => {
          Lines.Add(
              string.Format("page {0}{1}", index, doc == document ? "" : " of another document"));
          return IntPtr.Zero;
        };
      }

      public string Take() {
        string text = string.Join("; ", Lines);
        Lines.Clear();
        return text;
      }
    }

    public static void Register(TestRunner runner) {
      runner.RunWith(
          Families.FormEnvironments, "forms: environments from host and library records", () => {
            using (PdfDocument document = PdfDocument.OpenMemory(Fixtures.Forms())) {
              IntPtr doc = document.Handle;
              Check.Equal(IntPtr.Zero, new FormFillRecord(0).CreateEnvironment(doc), "version 0");
              Check.Equal(IntPtr.Zero, new FormFillRecord(3).CreateEnvironment(doc), "version 3");
              Check.Equal(IntPtr.Zero,
                          Native.PDFium_FPDFDOCInitFormFillEnvironment(doc, IntPtr.Zero),
                          "null record");
              Check.Equal(IntPtr.Zero, new FormFillRecord(1).CreateEnvironment(IntPtr.Zero),
                          "null document");
              IntPtr first = new FormFillRecord(1).CreateEnvironment(doc);
              IntPtr second = new FormFillRecord(2).CreateEnvironment(doc);
              Check.True(first != IntPtr.Zero && second != IntPtr.Zero,
                         "versions 1 and 2 accepted");
              Check.True(first != second, "two environments");
              Check.Equal(IntPtr.Zero, Native.GetFPDFForm(IntPtr.Zero),
                          "library record, null document");
              IntPtr library = Native.GetFPDFForm(doc);
              Check.True(library != IntPtr.Zero && library != Native.GetFPDFForm(doc),
                         "library records give new environments");
            }
          });

      runner.RunWith(Families.Forms, "forms: actions reach the managed callbacks", () => {
        Fixtures.WithPage(Fixtures.Forms(), 0, (document, page) => {
          FormFillRecord record = new FormFillRecord();
          Calls calls = new Calls(record, document.Handle);
          IntPtr form = record.CreateEnvironment(document.Handle);
          Native.PDFium_FORMDoPageAAction(page.Handle, form, 0);
          Check.Equal("", calls.Take(), "an unregistered page runs no action");

          Native.PDFium_FORMOnAfterLoadPage(page.Handle, form);
          Native.PDFium_FORMDoPageAAction(page.Handle, form, 0);
          Check.Equal("goto 2 1 [100,700,0]", calls.Take(), "open action");
          Check.Equal(1, calls.InitCompletedInside,
                      "a callback may ask whether the library started");
          foreach (int close in new[] { 1, 7, -1 }) {
            Native.PDFium_FORMDoPageAAction(page.Handle, form, close);
            Check.Equal("named NextPage", calls.Take(), "close action, type " + close);
          }
          Native.PDFium_DoDocumentAAction(form);
          Check.Equal("goto 0 2 []", calls.Take(), "will-close action");
          Native.PDFium_FORMDoDocumentOpenAction(form);
          Native.PDFium_FORMDoDocumentJSAction(form);
          Check.Equal("", calls.Take(), "no open action without a JavaScript platform");
          Check.Equal(0, record.Faults.Count,
                      "callbacks got their own record: " + string.Join(", ", record.Faults));

          FormFillRecord scripted = new FormFillRecord(2, true);
          Calls scripted_calls = new Calls(scripted, document.Handle);
          Native.PDFium_FORMDoDocumentOpenAction(scripted.CreateEnvironment(document.Handle));
          Check.Equal("goto 1 3 [500]", scripted_calls.Take(), "open action with a platform");
        });
      });

      runner.RunWith(Families.Forms, "forms: hide and reset reach repaint and page lookup", () => {
        Fixtures.WithPage(Fixtures.Forms(), 0, (document, field_page) => {
          using (PdfPage action_page = document.LoadPage(1)) {
            FormFillRecord record = new FormFillRecord();
            Calls calls = new Calls(record, document.Handle);
            IntPtr form = record.CreateEnvironment(document.Handle);
            Native.PDFium_SetFormFieldHighlightColor(form, 0, 0x0000FF);
            Native.PDFium_SetFormFieldHighlightAlpha(form, 255);
            Native.PDFium_FORMOnAfterLoadPage(field_page.Handle, form);
            Native.PDFium_FORMOnAfterLoadPage(action_page.Handle, form);
            Check.Equal(0xFFFF0000u, field_page.Render(612, 792, -1, true, form).Pixel(250, 165),
                        "the field is drawn highlighted");

            Native.PDFium_FORMDoPageAAction(action_page.Handle, form, 0);
            Check.Equal("repaint 100 600 300 630", calls.Take(), "hide repaints the widget's area");
            Check.Equal(field_page.Handle, calls.RepaintedPages.LastOrDefault(), "on its page");
            Check.Equal(0xFFFFFFFFu, field_page.Render(612, 792, -1, true, form).Pixel(250, 165),
                        "a hidden field is not drawn");

            Native.PDFium_FORMDoPageAAction(action_page.Handle, form, 1);
            string reset = calls.Take();
            Check.True(reset.Contains("repaint 99 599 301 631"),
                       "reset repaints the text field: " + reset);
            Check.True(reset.Contains("page 2"), "the check box's page is looked up: " + reset);
            Check.True(!reset.Contains("another document"), "lookups name the form's document");
            Check.Equal(0, record.Faults.Count, "no faults: " + string.Join(", ", record.Faults));
          }
        });
      });

      runner.RunWith(
          Families.FormEnvironments, "forms: highlight through the page buffer renderer", () => {
            Fixtures.WithPage(Fixtures.Forms(), 0, (document, page) => {
              IntPtr form = Native.GetFPDFForm(document.Handle);
              Check.Equal(0xFFFFFFFFu, page.Render(612, 792, -1, true).Pixel(250, 165),
                          "no field without a form");
              Check.Equal(0xFFFFFFFFu, page.Render(612, 792, -1, true, form).Pixel(250, 165),
                          "no highlight before an alpha is set");
              Native.PDFium_SetFormFieldHighlightColor(form, 8, 0x00FF00);
              Native.PDFium_SetFormFieldHighlightColor(form, -1, 0x00FF00);
              Native.PDFium_SetFormFieldHighlightColor(form, 6, 0xFF0000FFUL);
              Native.PDFium_SetFormFieldHighlightAlpha(form, 255);
              Check.Equal(0xFFFF0000u, page.Render(612, 792, -1, true, form).Pixel(250, 165),
                          "text fields in red; types 8 and -1 ignored, the top byte too");
              Native.PDFium_SetFormFieldHighlightAlpha(form, 128);
              uint half = page.Render(612, 792, -1, true, form).Pixel(250, 165);
              Check.True((half & 0xFF) > 100 && (half & 0xFF) < 160 && (half >> 16 & 0xFF) == 0xFF,
                         "half-transparent red over white: " + half.ToString("X8"));
            });
          });
    }
  }

}  // namespace PdfiumHost.Tests
