// The string getters' buffer protocol and the encodings they return: ask for the size with a
// null buffer, then fetch into a buffer of exactly that size; decode UTF-16LE or UTF-8 up to
// the terminator.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace PdfiumHost {

  // One call of a string getter: (buffer or null, buffer length) -> bytes needed.
  public delegate ulong StringGetter(byte[] buffer, ulong length);

  public static class NativeStrings {
    // The bytes of a zero-terminated byte string as UTF-8 text; "" for a null pointer.
    public static string FromPointer(IntPtr text) {
      if (text == IntPtr.Zero)
        return "";
      List<byte> bytes = new List<byte>();
      for (int i = 0;; ++i) {
        byte b = Marshal.ReadByte(text, i);
        if (b == 0)
          break;
        bytes.Add(b);
      }
      return Encoding.UTF8.GetString(bytes.ToArray());
    }

    // The whole string the getter holds, terminator included; null when it reports none (0).
    // Another thread may change the document between the two calls only by closing it, which
    // the host does not do while it reads from it.
    public static byte[] Fetch(StringGetter getter) {
      ulong size = getter(null, 0);
      if (size == 0)
        return null;
      if (size > int.MaxValue)
        throw new InvalidOperationException("string of " + size + " bytes");
      byte[] buffer = new byte[size];
      ulong again = getter(buffer, size);
      if (again != size)
        throw new InvalidOperationException("string changed size while read");
      return buffer;
    }

    // UTF-16LE text up to its two-byte terminator; null for null.
    public static string DecodeUtf16(byte[] bytes) {
      if (bytes == null)
        return null;
      int length = 0;
      while (length + 1 < bytes.Length && (bytes[length] != 0 || bytes[length + 1] != 0)) {
        length += 2;
      }
      return Encoding.Unicode.GetString(bytes, 0, length);
    }

    // UTF-8 (or plain byte) text up to its zero byte; null for null.
    public static string DecodeUtf8(byte[] bytes) {
      if (bytes == null)
        return null;
      int length = Array.IndexOf(bytes, (byte)0);
      return Encoding.UTF8.GetString(bytes, 0, length < 0 ? bytes.Length : length);
    }
  }

}  // namespace PdfiumHost
