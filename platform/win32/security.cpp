/*
 * Reads the user's SID from the process token, puts it into an SDDL string and has the system
 * build from that the descriptor attributes() hands out.
 */
#include "platform/win32/security.h"

#include <sddl.h>

#include <vector>

namespace host {
namespace detail {

namespace {

// The user's security identifier as text ("S-1-5-21-..."), or empty.
std::wstring userSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::wstring();
  std::wstring text;
  DWORD size = 0;
  // Without a buffer this call fails but leaves the needed byte count in size.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  LPWSTR sid = nullptr;
  if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
    text = sid;
    LocalFree(sid);
  }
  CloseHandle(token);
  return text;
}

}  // namespace

OwnerOnly::OwnerOnly() {
  // Looked up once per process; an empty result after a failure is kept too, so later objects get
  // no descriptor either.
  static const std::wstring user = userSid();
  if (user.empty()) return;
  // P: protected, nothing inherited; one entry: full access for the user.
  std::wstring text = L"D:P(A;;FA;;;" + user + L")";
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor_,
                                                            nullptr)) {
    descriptor_ = nullptr;
    return;
  }
  attributes_.nLength = sizeof attributes_;
  attributes_.lpSecurityDescriptor = descriptor_;
  attributes_.bInheritHandle = FALSE;
}

OwnerOnly::~OwnerOnly() {
  // The conversion allocated this block and attributes_ points to it, so the object must outlive
  // any use of attributes().
  if (descriptor_ != nullptr) LocalFree(descriptor_);
}

}  // namespace detail
}  // namespace host
