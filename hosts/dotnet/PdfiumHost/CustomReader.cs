// A document source of the host's own: the reader record comes from GetFPDF_FILEACCESS and
// carries a managed delegate as its block-read callback. The delegate is a field of this
// object, so it lives as long as the reader does; every document loaded through the reader
// keeps the reader reachable until the document is closed.
using System;
using System.IO;
using System.Runtime.InteropServices;
using System.Threading;

namespace PdfiumHost {

  // Fills `destination` with the file's bytes from `position` on; false when it cannot.
  public delegate bool BlockReader(long position, byte[] destination);

  public sealed class CustomReader {
    static long next_id_;

    readonly BlockReader read_;
    readonly GetBlockCallback callback_;
    readonly IntPtr param_;
    long reads_;
    long failures_;

    public CustomReader(long length, BlockReader read) {
      if (length < 0)
        throw new ArgumentOutOfRangeException("length");
      read_ = read;
      callback_ = OnGetBlock;
      param_ = new IntPtr(Interlocked.Increment(ref next_id_));
      Length = length;
      Record = Native.GetFPDF_FILEACCESS((ulong)length, callback_, param_);
      if (Record == IntPtr.Zero)
        throw new OutOfMemoryException("no reader record");
    }

    // A reader over a byte array that stays the caller's.
    public static CustomReader FromBytes(byte[] data) {
      return new CustomReader(data.Length, (position, destination) => {
        Buffer.BlockCopy(data, (int)position, destination, 0, destination.Length);
        return true;
      });
    }

    // A reader over a seekable stream; reads are serialized by the library's lock already,
    // the stream's own lock keeps other users of the stream out.
    public static CustomReader FromStream(Stream stream) {
      return new CustomReader(stream.Length, (position, destination) => {
        lock (stream) {
          stream.Position = position;
          int done = 0;
          while (done < destination.Length) {
            int got = stream.Read(destination, done, destination.Length - done);
            if (got <= 0)
              return false;
            done += got;
          }
          return true;
        }
      });
    }

    // The reader record to pass to PDFium_LoadCustomDocument; never released by anyone.
    public IntPtr Record { get; private set; }
    public long Length { get; private set; }
    // The host parameter the record carries back to every read.
    public IntPtr Param {
      get { return param_; }
    }
    // Calls of the block-read callback, and those that returned 0.
    public long Reads {
      get { return Interlocked.Read(ref reads_); }
    }
    public long Failures {
      get { return Interlocked.Read(ref failures_); }
    }
    // The last exception the host's reader threw; it was stopped here and the read failed.
    public Exception LastException { get; private set; }

    // Exceptions must not unwind into the engine: every one becomes a failed read.
    int OnGetBlock(IntPtr param, ulong position, IntPtr buffer, ulong size) {
      Interlocked.Increment(ref reads_);
      try {
        if (param != param_ || buffer == IntPtr.Zero || size == 0 || size > int.MaxValue ||
            position > (ulong)Length || size > (ulong)Length - position) {
          throw new InvalidOperationException(string.Format(
              "read of {0} bytes at {1} outside the {2}-byte file", size, position, Length));
        }
        byte[] block = new byte[(int)size];
        if (!read_((long)position, block)) {
          Interlocked.Increment(ref failures_);
          return 0;
        }
        Marshal.Copy(block, 0, buffer, block.Length);
        return 1;
      } catch (Exception e) {
        LastException = e;
        Interlocked.Increment(ref failures_);
        return 0;
      }
    }
  }

}  // namespace PdfiumHost
