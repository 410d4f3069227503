/*
 * Reads who owns an open file, decides whether that owner is acceptable, and carries one file's
 * access rules over to another. Owners travel as strings holding the raw bytes of a SID, so two of
 * them are compared as plain strings and an empty one means unknown. KeepAccessRules copies the
 * DACL between two handles and turns to OwnerOnly when reading or setting it fails.
 */
#include "platform/windows/Security.h"

#include <aclapi.h>
#include <sddl.h>

namespace files {

namespace {

// The bytes are copied with their length, zeros included, so the result outlives the buffer the
// SID was found in.
std::string SidBytes(PSID Sid) {
    if (!Sid || !::IsValidSid(Sid))
        return {};
    return std::string(static_cast<const char*>(Sid), ::GetLengthSid(Sid));
}

std::string UserSid() {
    // Looked up once, on the first call; a failed lookup is kept as well, as an empty string.
    static const std::string User = [] {
        HANDLE Token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &Token))
            return std::string();
        char Buffer[256];
        DWORD Size = 0;
        std::string Sid;
        if (::GetTokenInformation(Token, TokenUser, Buffer, sizeof Buffer, &Size))
            Sid = SidBytes(reinterpret_cast<TOKEN_USER*>(Buffer)->User.Sid);
        ::CloseHandle(Token);
        return Sid;
    }();
    return User;
}

// The owners Windows gives to what an administrator or the system itself made.
bool SystemOwner(const std::string& Sid) {
    // IsWellKnownSid reads the SID in place, so an empty string must not get here; TrustedOwner
    // rules that out first.
    PSID Bytes = const_cast<char*>(Sid.data());
    return ::IsWellKnownSid(Bytes, WinBuiltinAdministratorsSid) || ::IsWellKnownSid(Bytes, WinLocalSystemSid);
}

// Full access for the user alone, nothing inherited from the folder.
bool OwnerOnly(HANDLE To) {
    std::string User = UserSid();
    if (User.empty())
        return false;
    EXPLICIT_ACCESSW Access{};
    Access.grfAccessPermissions = GENERIC_ALL;
    Access.grfAccessMode = SET_ACCESS;
    Access.grfInheritance = NO_INHERITANCE;
    Access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    Access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    // With TRUSTEE_IS_SID this field points to the SID itself and not to a name, so User must live
    // until SetEntriesInAclW returns.
    Access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(User.data());
    PACL Acl = nullptr;
    // No old ACL is passed in, so the new one holds just this entry.
    if (::SetEntriesInAclW(1, &Access, nullptr, &Acl) != ERROR_SUCCESS)
        return false;
    const DWORD Result =
        ::SetSecurityInfo(To, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                          nullptr, nullptr, Acl, nullptr);
    ::LocalFree(Acl);
    return Result == ERROR_SUCCESS;
}

} // namespace

std::string OwnerOf(HANDLE File) {
    PSID Owner = nullptr;
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    if (::GetSecurityInfo(File, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &Owner, nullptr, nullptr, nullptr,
                          &Descriptor) != ERROR_SUCCESS)
        return {};
    // Owner points into Descriptor, so the SID is copied before the descriptor is freed.
    std::string Sid = SidBytes(Owner);
    ::LocalFree(Descriptor);
    return Sid;
}

bool TrustedOwner(const std::string& Sid, const std::string& Owner) {
    // The test for empty comes first: an unknown owner would otherwise equal a failed UserSid or
    // an empty Owner.
    return !Sid.empty() && (Sid == UserSid() || Sid == Owner || SystemOwner(Sid));
}

bool KeepAccessRules(HANDLE From, HANDLE To) {
    // Points into Descriptor, which therefore has to stay allocated until SetSecurityInfo has used
    // it.
    PACL Dacl = nullptr;
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    if (::GetSecurityInfo(From, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &Dacl, nullptr,
                          &Descriptor) != ERROR_SUCCESS) {
        OwnerOnly(To);
        return false;
    }
    SECURITY_DESCRIPTOR_CONTROL Control = 0;
    DWORD Revision = 0;
    const bool Protected =
        ::GetSecurityDescriptorControl(Descriptor, &Control, &Revision) && (Control & SE_DACL_PROTECTED) != 0;
    // Without protection the rules inherited from the folder are worked out again for the copy's place.
    const DWORD Result =
        ::SetSecurityInfo(To, SE_FILE_OBJECT,
                          DACL_SECURITY_INFORMATION | (Protected ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                 : UNPROTECTED_DACL_SECURITY_INFORMATION),
                          nullptr, nullptr, Dacl, nullptr);
    ::LocalFree(Descriptor);
    if (Result == ERROR_SUCCESS)
        return true;
    OwnerOnly(To);
    return false;
}

} // namespace files
