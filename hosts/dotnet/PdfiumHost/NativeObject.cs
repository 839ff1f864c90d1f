// An engine object the host owns from its open call to its close call: the handle, and the
// one close that Dispose makes.
using System;

namespace PdfiumHost {

  public abstract class NativeObject : IDisposable {
    protected NativeObject(IntPtr handle) {
      Handle = handle;
    }

    public IntPtr Handle { get; private set; }

    // Releases the engine object; called once, with a handle that is not null.
    protected abstract void Close(IntPtr handle);

    public void Dispose() {
      if (Handle == IntPtr.Zero)
        return;
      IntPtr handle = Handle;
      Handle = IntPtr.Zero;
      Close(handle);
    }
  }

}  // namespace PdfiumHost
