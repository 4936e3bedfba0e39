// The standard error kept off the screen: the program's screen is the
// terminal that the standard error usually is too, and a library of another
// thread (Hamlib, behind a rig) may write there at any time. While aside,
// descriptor 2 goes to /dev/null; restore() gives it back.
#pragma once

class ErrorOutputAside {
 public:
  // Sets descriptor 2 aside when `wanted`; does nothing otherwise.
  explicit ErrorOutputAside(bool wanted);
  ~ErrorOutputAside() { restore(); }
  ErrorOutputAside(const ErrorOutputAside&) = delete;
  ErrorOutputAside& operator=(const ErrorOutputAside&) = delete;

  // Descriptor 2 is the standard error again; once the screen is given back.
  void restore();

 private:
  int saved_ = -1;  // the standard error while it is aside
};
