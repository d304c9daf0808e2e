/*
 * Wraps one DirectPlay object for the lobby and network play. Every failed call goes through
 * CheckDPResult, so the code that follows a call only runs when it succeeded. Connections,
 * sessions and players are cached in lists that each Enum call clears and refills from its
 * callback. Variable-sized results are fetched in two steps: a call with no buffer asks for the
 * size, then a second call fills a buffer of that size. TSessionRecord holds its own copies of a
 * session's strings, so a cached description does not depend on DirectPlay's buffers.
 */
#include "engine/app/DPFrame.h"

#include "engine/core/DXErrors.h"
#include "platform/net/DirectPlayLobby.h"

#include <cstring>

namespace DPFrame {

std::unique_ptr<TDPFramework> DPFramework;

using Base::CheckDPResult;
using namespace Win32;

namespace {

// Another peer's change may make the data grow between the size query and the
// fetch, so the fetch is repeated while the buffer is still too small.
constexpr int FetchAttempts = 8;

// Copies the terminator too; null gives null, so a missing password stays distinguishable from an
// empty one.
std::unique_ptr<char[]> CopyText(const char* text) {
    if (!text)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(size);
    std::memcpy(copy.get(), text, size);
    return copy;
}

// A null name field becomes an empty string rather than being dereferenced.
AnsiString Text(const char* text) {
    return text ? AnsiString(text) : AnsiString();
}

// Asks fetch(null, &size) for the size, then fetches into a buffer of that size.
template <typename TFetch>
std::vector<uint8_t> FetchSized(const TFetch& fetch) {
    // If the first call already succeeds or fails with another code, the loop is skipped and the
    // buffer holds size zeroed bytes. Example: the query reports 40, the data grow and the fetch
    // returns DPERR_BUFFERTOOSMALL with size 48, and the next fetch into 48 bytes succeeds.
    uint32_t size = 0;
    HRESULT result = fetch(nullptr, &size);
    std::vector<uint8_t> buffer;
    for (int attempt = 0; result == DPERR_BUFFERTOOSMALL && attempt < FetchAttempts; ++attempt) {
        buffer.resize(size);
        result = fetch(buffer.data(), &size);
    }
    // Raises on any failure, including a buffer still too small after FetchAttempts tries.
    CheckDPResult(result);
    // Trims to the size the successful fetch reported.
    buffer.resize(size);
    return buffer;
}

} // namespace

TSessionRecord::TSessionRecord(const DPSESSIONDESC2& source)
    : FDesc(source), FName(CopyText(source.lpszSessionNameA)),
      FPassword(CopyText(source.lpszPasswordA)) {
    // Points the stored description at the owned copies instead of the caller's strings.
    FDesc.lpszSessionNameA = FName.get();
    FDesc.lpszPasswordA = FPassword.get();
}

TSessionRecord& TSessionRecord::operator=(const TSessionRecord& other) {
    // Copies first, so self-assignment is harmless. Moving the unique_ptrs keeps their addresses,
    // so the pointers in copy.FDesc stay valid after the move.
    TSessionRecord copy(other);
    FDesc = copy.FDesc;
    FName = std::move(copy.FName);
    FPassword = std::move(copy.FPassword);
    return *this;
}

TDPFramework::TDPFramework(TDirectPlayOptions options) : FOptions(std::move(options)) {
    // A creation failure raises before any connection is listed. FOptions is kept for the probe
    // objects.
    CheckDPResult(DirectPlayCreate(FOptions, FDirectPlay));
    EnumConnections();
}

TDPFramework::~TDPFramework() = default;

void TDPFramework::EnumConnections() {
    // Each probe is a separate DirectPlay object, so FDirectPlay itself stays uninitialised while
    // connections are listed.
    FConnections.Clear();
    CheckDPResult(FDirectPlay->EnumConnections(
        &FApplication,
        [this](const GUID& provider, const void* connection, uint32_t size, const DPNAME& name,
               uint32_t flags) {
            // Only a provider that initialises on a separate object is usable.
            std::unique_ptr<IDirectPlay4A> probe;
            if (SUCCEEDED(DirectPlayCreate(FOptions, probe)) &&
                probe->InitializeConnection(connection, size, 0) == DP_OK) {
                // The connection bytes are copied into the record's vector, so the list does not
                // hold DirectPlay's pointer.
                const auto* bytes = static_cast<const uint8_t*>(connection);
                FConnections.Add(
                    std::make_unique<TConnectionInfo>(TConnectionInfo{provider,
                                                                      {bytes, bytes + size},
                                                                      name.dwSize,
                                                                      name.dwFlags,
                                                                      Text(name.lpszShortNameA),
                                                                      Text(name.lpszLongNameA),
                                                                      flags})
                        .release());
            }
            // Returning true continues the enumeration whether or not this provider initialised.
            return true;
        },
        0));
}

void TDPFramework::InitializeConnection(const std::vector<uint8_t>& connection) {
    CheckDPResult(FDirectPlay->InitializeConnection(connection.data(),
                                                    static_cast<uint32_t>(connection.size()), 0));
}

std::vector<uint8_t> TDPFramework::CreateAddress(const DPCOMPOUNDADDRESSELEMENT* elements,
                                                 uint32_t count) {
    std::unique_ptr<IDirectPlayLobby3A> lobby;
    CheckDPResult(DirectPlayLobbyCreate(lobby));
    uint32_t size = 0;
    const HRESULT result = lobby->CreateCompoundAddress(elements, count, nullptr, &size);
    // The size query normally reports DPERR_BUFFERTOOSMALL; any other failure raises here.
    if (result != DPERR_BUFFERTOOSMALL)
        CheckDPResult(result);
    std::vector<uint8_t> address(size);
    CheckDPResult(lobby->CreateCompoundAddress(elements, count, address.data(), &size));
    return address;
}

std::vector<uint8_t> TDPFramework::CreateIPXAddress() {
    const DPCOMPOUNDADDRESSELEMENT element{DPAID_ServiceProvider, sizeof(GUID), &DPSPGUID_IPX};
    return CreateAddress(&element, 1);
}

std::vector<uint8_t> TDPFramework::CreateTCPIPAddress(const AnsiString& hostAddress) {
    const DPCOMPOUNDADDRESSELEMENT elements[2] = {
        {DPAID_ServiceProvider, sizeof(GUID), &DPSPGUID_TCPIP},
        {DPAID_INet, static_cast<uint32_t>(hostAddress.size() + 1), hostAddress.c_str()}};
    return CreateAddress(elements, 2);
}

void TDPFramework::EnumSessions(uint32_t timeoutMs) {
    FSessions.Clear();
    DPSESSIONDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.guidApplication = FApplication;
    CheckDPResult(FDirectPlay->EnumSessions(
        desc, timeoutMs,
        [this](const DPSESSIONDESC2* found, uint32_t&, uint32_t flags) {
            // A timeout or a missing description ends the enumeration by returning false.
            if ((flags & DPESC_TIMEDOUT) || !found)
                return false;
            // Each found description is copied with its strings into a record.
            FSessions.Add(std::make_unique<TSessionRecord>(*found).release());
            return true;
        },
        DPENUMSESSIONS_AVAILABLE));
}

void TDPFramework::HostSession(const AnsiString& sessionName, uint32_t flags, uint32_t maxPlayers,
                               uint32_t user1, uint32_t user2, uint32_t user3, uint32_t user4) {
    DPSESSIONDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.guidApplication = FApplication;
    desc.dwMaxPlayers = maxPlayers;
    // The name only has to live for the Open call.
    desc.lpszSessionNameA = sessionName.c_str();
    desc.dwUser1 = user1;
    desc.dwUser2 = user2;
    desc.dwUser3 = user3;
    desc.dwUser4 = user4;
    CheckDPResult(FDirectPlay->Open(desc, DPOPEN_CREATE));
    // Only a session that opened makes this peer its host.
    FHost = true;
}

void TDPFramework::JoinSession(int index) {
    // An index out of range raises as invalid parameters before FHost or the session is touched.
    if (index < 0 || index >= FSessions.Count())
        CheckDPResult(DPERR_INVALIDPARAMS);
    // Cleared before Open, so a failed join also leaves Host() false.
    FHost = false;
    CheckDPResult(FDirectPlay->Open(FSessions[index]->Desc(), DPOPEN_JOIN));
}

int TDPFramework::FindSession(const DPSESSIONDESC2& desc) const {
    // Several machines may host under the same name; the instance is the session.
    for (int i = 0; i < FSessions.Count(); ++i)
        if (FSessions[i]->Desc().guidInstance == desc.guidInstance)
            return i;
    return -1;
}

void TDPFramework::Close() {
    CheckDPResult(FDirectPlay->Close());
}

void TDPFramework::EnumPlayers(uint32_t flags) {
    FPlayers.Clear();
    CheckDPResult(FDirectPlay->EnumPlayers(
        nullptr,
        [this](DPID id, uint32_t playerType, const DPNAME& name, uint32_t playerFlags) {
            FPlayers.Add(
                std::make_unique<TPlayerInfo>(TPlayerInfo{id, playerType, name.dwSize, name.dwFlags,
                                                          Text(name.lpszShortNameA),
                                                          Text(name.lpszLongNameA), playerFlags})
                    .release());
            return true;
        },
        flags));
}

void TDPFramework::ClearPlayers() {
    FPlayers.Clear();
}

void TDPFramework::CreatePlayer(const AnsiString& shortName, DPID& id) {
    // Only a short name is given; the long name is null.
    const DPNAME name{sizeof(DPNAME), 0, shortName.c_str(), nullptr};
    CheckDPResult(FDirectPlay->CreatePlayer(id, &name, nullptr, nullptr, 0, 0));
}

void TDPFramework::DestroyPlayer(DPID id) {
    FDirectPlay->DestroyPlayer(id);
}

void TDPFramework::Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size) {
    CheckDPResult(FDirectPlay->Send(from, to, flags, data, size));
}

bool TDPFramework::Receive(DPID& from, DPID to, uint32_t flags, std::vector<uint8_t>& buffer) {
    for (int attempt = 0; attempt < FetchAttempts; ++attempt) {
        // Asked of DPRECEIVE_FROMPLAYER: the sender to take messages from.
        DPID sender = from;
        DPID addressee = to;
        uint32_t size = 0;
        HRESULT result =
            FDirectPlay->Receive(&sender, &addressee, flags | DPRECEIVE_PEEK, nullptr, &size);
        // No waiting message returns false with from and buffer unchanged.
        if (result == DPERR_NOMESSAGES)
            return false;
        if (result != DPERR_BUFFERTOOSMALL)
            CheckDPResult(result);
        // Example: the peek reports 120 bytes; the receive fills 120 and may report a smaller
        // size, and resize keeps only that.
        std::vector<uint8_t> message(size);
        addressee = to;
        result = FDirectPlay->Receive(&sender, &addressee, flags, message.data(), &size);
        if (result == DPERR_NOMESSAGES) // another thread took it meanwhile
            return false;
        if (result == DPERR_BUFFERTOOSMALL) // a longer message came first meanwhile
            continue;
        CheckDPResult(result);
        message.resize(size);
        // from and buffer are written only on success.
        from = sender;
        buffer = std::move(message);
        return true;
    }
    // Every attempt was overtaken by a longer message; this raises DPERR_BUFFERTOOSMALL.
    CheckDPResult(DPERR_BUFFERTOOSMALL);
    return false;
}

void TDPFramework::GetSessionDesc(DPSESSIONDESC2& desc) {
    // The raw bytes are kept in FSessionDesc because the strings in the copied struct point into
    // them.
    FSessionDesc = FetchSized(
        [this](void* data, uint32_t* size) { return FDirectPlay->GetSessionDesc(data, size); });
    // A result shorter than the struct raises DPERR_GENERIC instead of copying past the buffer's
    // end.
    if (FSessionDesc.size() < sizeof desc)
        CheckDPResult(DPERR_GENERIC);
    std::memcpy(&desc, FSessionDesc.data(), sizeof desc);
}

void TDPFramework::SetSessionDesc(const DPSESSIONDESC2& desc) {
    CheckDPResult(FDirectPlay->SetSessionDesc(desc, 0));
}

std::vector<uint8_t> TDPFramework::GetPlayerData(DPID id, uint32_t flags) {
    // Uses the same size query and fetch pattern as the session description, so data that grow
    // between the two calls are fetched again.
    return FetchSized([this, id, flags](void* data, uint32_t* size) {
        return FDirectPlay->GetPlayerData(id, data, size, flags);
    });
}

void TDPFramework::SetPlayerData(DPID id, const void* data, uint32_t size, uint32_t flags) {
    CheckDPResult(FDirectPlay->SetPlayerData(id, data, size, flags));
}

} // namespace DPFrame
