// Declarations of entry points in the shapes the host's mistakes and other hosts' habits
// need, beside the ones Native gives.
using System;
using System.Runtime.InteropServices;

namespace PdfiumHost.Tests {

  // Declarations that pass raw pointers where Native takes out-parameters, so that a test can
  // pass null, and other declarations a host may reasonably write.
  static class RawNative {
    // The one-byte result read as a whole int: the library fills all 32 bits.
    [DllImport(Native.Library, EntryPoint = "PDFium_IsInitCompleted")]
    public static extern int IsInitCompletedAsInt();
    [DllImport(Native.Library, EntryPoint = "PDFium_IsInitCompleted")]
    [return:MarshalAs(UnmanagedType.U1)]
    public static extern bool IsInitCompletedAsBool();
    [DllImport(Native.Library, EntryPoint = "PDFium_GetPageSizeByIndex")]
    public static extern int GetPageSizeByIndex(IntPtr document, int index, IntPtr width,
                                                IntPtr height);
    [DllImport(Native.Library, EntryPoint = "PDFium_PageToDevice")]
    public static extern int PageToDevice(IntPtr page, int start_x, int start_y, int size_x,
                                          int size_y, int rotate, double page_x, double page_y,
                                          IntPtr device_x, IntPtr device_y);
    [DllImport(Native.Library, EntryPoint = "PDFium_DeviceToPage")]
    public static extern int DeviceToPage(IntPtr page, int start_x, int start_y, int size_x,
                                          int size_y, int rotate, int device_x, int device_y,
                                          IntPtr page_x, IntPtr page_y);
    [DllImport(Native.Library, EntryPoint = "PDFium_LoadMemDocument")]
    public static extern IntPtr LoadMemDocument(IntPtr data, int size, string password,
                                                IntPtr error);
    [DllImport(Native.Library, EntryPoint = "PDFium_GetTextCharBox")]
    public static extern int GetTextCharBox(IntPtr text_page, int index, IntPtr left, IntPtr right,
                                            IntPtr bottom, IntPtr top);
  }

}  // namespace PdfiumHost.Tests
