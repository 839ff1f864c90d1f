// A form-fill record of the host's own: 280 bytes of unmanaged memory laid out as the engine
// reads them, with managed delegates for the repaint, page-lookup, named-action and go-to
// callbacks. The engine keeps the record's address for the whole life of the environment,
// which ends only with the process, so the record, its delegates and this object are never
// released. The callbacks run inside form calls with the library's lock held: the handlers
// record what was asked and act on it after the call has returned.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace PdfiumHost {

  public sealed class FormFillRecord {
    const int kSize = 0x118;
    const int kVersion = 0x00;
    const int kRepaint = 0x10;
    const int kGetPage = 0x48;
    const int kNamedAction = 0x60;
    const int kGoTo = 0x78;
    const int kJavaScriptPlatform = 0x80;
    const int kJavaScriptPlatformSize = 64;

    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    delegate void RepaintCallback(IntPtr self, IntPtr page, double left, double top, double right,
                                  double bottom);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    delegate IntPtr GetPageCallback(IntPtr self, IntPtr document, int index);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    delegate void NamedActionCallback(IntPtr self, IntPtr name);
    [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
    delegate void GoToCallback(IntPtr self, int page_index, int zoom_mode, IntPtr values,
                               int count);

    // Every record ever made: the engine may call any of them until the process ends.
    static readonly List<FormFillRecord> live_ = new List<FormFillRecord>();

    readonly RepaintCallback repaint_;
    readonly GetPageCallback get_page_;
    readonly NamedActionCallback named_action_;
    readonly GoToCallback go_to_;
    readonly List<string> faults_ = new List<string>();

    // `version` 1 or 2 is what the engine accepts; other values are for testing its refusal.
    // With `javascript_platform` the record points to a (zeroed) JavaScript-platform block,
    // which lets the engine run document open actions.
    public FormFillRecord(int version = 1, bool javascript_platform = false) {
      repaint_ = OnRepaint;
      get_page_ = OnGetPage;
      named_action_ = OnNamedAction;
      go_to_ = OnGoTo;
      Address = Marshal.AllocHGlobal(kSize);
      Marshal.Copy(new byte[kSize], 0, Address, kSize);
      Marshal.WriteInt32(Address, kVersion, version);
      Marshal.WriteIntPtr(Address, kRepaint, Marshal.GetFunctionPointerForDelegate(repaint_));
      Marshal.WriteIntPtr(Address, kGetPage, Marshal.GetFunctionPointerForDelegate(get_page_));
      Marshal.WriteIntPtr(Address, kNamedAction,
                          Marshal.GetFunctionPointerForDelegate(named_action_));
      Marshal.WriteIntPtr(Address, kGoTo, Marshal.GetFunctionPointerForDelegate(go_to_));
      if (javascript_platform) {
        IntPtr platform = Marshal.AllocHGlobal(kJavaScriptPlatformSize);
        Marshal.Copy(new byte[kJavaScriptPlatformSize], 0, platform, kJavaScriptPlatformSize);
        Marshal.WriteIntPtr(Address, kJavaScriptPlatform, platform);
      }
      lock (live_) live_.Add(this);
    }

    // The record's address: what PDFium_FPDFDOCInitFormFillEnvironment takes and what every
    // callback gets as its first argument.
    public IntPtr Address { get; private set; }

    // Handlers; a null handler leaves the callback answering nothing (a null page).
    public Action<IntPtr, double, double, double, double> Repaint;
    public Func<IntPtr, int, IntPtr> GetPage;
    public Action<string> NamedAction;
    public Action<int, int, float[]> GoTo;

    // What went wrong inside callbacks: a foreign record address or an exception of a handler.
    // Nothing may unwind into the engine, so it is kept here for the host to look at.
    public IList<string> Faults {
      get { lock (faults_) return faults_.ToArray(); }
    }

    // A new form environment of `document` with this record, or IntPtr.Zero when refused.
    public IntPtr CreateEnvironment(IntPtr document) {
      return Native.PDFium_FPDFDOCInitFormFillEnvironment(document, Address);
    }

    void Guard(IntPtr self, Action call) {
      try {
        if (self != Address)
          throw new InvalidOperationException("callback for another record");
        call();
      } catch (Exception e) {
        lock (faults_) faults_.Add(e.Message);
      }
    }

    void OnRepaint(IntPtr self, IntPtr page, double left, double top, double right, double bottom) {
      Guard(self, () => {
        if (Repaint != null)
          Repaint(page, left, top, right, bottom);
      });
    }

    IntPtr OnGetPage(IntPtr self, IntPtr document, int index) {
      IntPtr page = IntPtr.Zero;
      Guard(self, () => {
        if (GetPage != null)
          page = GetPage(document, index);
      });
      return page;
    }

    void OnNamedAction(IntPtr self, IntPtr name) {
      string text = NativeStrings.FromPointer(name);
      Guard(self, () => {
        if (NamedAction != null)
          NamedAction(text);
      });
    }

    void OnGoTo(IntPtr self, int page_index, int zoom_mode, IntPtr values, int count) {
      float[] copied = new float[count > 0 && values != IntPtr.Zero ? count : 0];
      if (copied.Length > 0)
        Marshal.Copy(values, copied, 0, copied.Length);
      Guard(self, () => {
        if (GoTo != null)
          GoTo(page_index, zoom_mode, copied);
      });
    }
  }

}  // namespace PdfiumHost
