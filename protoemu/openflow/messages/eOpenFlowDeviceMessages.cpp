// The device, interface and session messages, and the device files the
// daemon reads by the paths a device enable carries.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "eOpenFlowDevice.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowMessagePaths.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowSession.h"
#include "eSettings.h"

namespace OpenFlow {

using EmProto_eHal::EFrameWriter;

namespace {

constexpr unsigned kFileFields[] = {OV_OF_DEV_FILE1, OV_OF_DEV_FILE2, OV_OF_DEV_FILE3};

// The folder and those above it; the folder itself is the device's alone
// (its files are likely keys and certificates), so it is held at 0700
// whoever made it first.
bool MakePrivateFolder(const std::string& folder)
{
    for (std::size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
        const std::string above = folder.substr(0, at);
        if (::mkdir(above.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return ::chmod(folder.c_str(), 0700) == 0;
}

// The content, readable by the owner only; a link in the file's place is
// not followed. False when the file cannot be written whole.
bool WritePrivateFile(const std::string& path, const EmProto_EBlob& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    const unsigned char* data = content.GetData();
    std::size_t left = content.GetSize();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    return ::close(fd) == 0 && ok;
}

// Every file of the folder whose name starts with the prefix; the names
// are read from the folder itself, so nothing a client named reaches a
// shell or a pattern.
void RemoveByPrefix(const std::string& folder, const std::string& prefix)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0) ::unlinkat(fd, name.c_str(), 0);
    }
    ::closedir(dir);
}

std::string FilePrefix(unsigned port, uint32_t deviceId)
{
    return std::to_string(port) + "_" + std::to_string(deviceId) + "_";
}

}  // namespace

void OpenFlowMessageHandler::RemovePortFiles(unsigned port)
{
    RemoveByPrefix(EmProto_Path(kDeviceFileFolder), std::to_string(port) + "_");
}

std::string OpenFlowMessageHandler::DeviceFilePath(uint32_t deviceId, const std::string& fileName) const
{
    EFile file;
    file.SetName(fileName);
    char base[kDeviceFileBaseName + 1];
    file.GetSafeBaseName(base, kDeviceFileBaseName);
    const unsigned port = m_owner != nullptr ? m_owner->GetPortNumber() : 0;
    return std::string(kDeviceFileFolder) + "/" + FilePrefix(port, deviceId) + base;
}

int OpenFlowMessageHandler::SendDeviceMsg(const ConfigOpenFlowDevice& device, uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const uint32_t id = device.GetLocalId();
    const std::string folder = EmProto_Path(kDeviceFileFolder);
    if (subCode == OV_OPENFLOW_SUB_DISABLE) {
        RemoveByPrefix(folder, FilePrefix(m_owner->GetPortNumber(), id));
        EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_DEVICE, subCode, OV_OF_DEV_DISABLE_LEN);
        m.LE32(OV_OF_DEV_ID, id);
        return Transmit("SendDeviceDisable", m);
    }
    if (subCode != OV_OPENFLOW_SUB_ENABLE) return kResultNullPointer;

    // The daemon reads the files by these paths whether or not a write
    // succeeded; a file that cannot be written is skipped.
    const bool folderMade = MakePrivateFolder(folder);
    std::string paths[3];
    for (unsigned i = 0; i < 3; ++i) {
        const EFile& file = device.GetFile(i);
        paths[i] = DeviceFilePath(id, file.GetName());
        if (folderMade) WritePrivateFile(EmProto_Path(paths[i]), file.GetContent());
    }
    const uint16_t versions = device.GetVersions();
    uint32_t bitmap = 0;
    if ((versions & ConfigOpenFlowDevice::kVersion10) != 0) bitmap |= OV_OF_DEV_BITMAP_10;
    if ((versions & ConfigOpenFlowDevice::kVersion12) != 0) bitmap |= OV_OF_DEV_BITMAP_12;
    if ((versions & ConfigOpenFlowDevice::kVersion13) != 0) bitmap |= OV_OF_DEV_BITMAP_13;

    EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_DEVICE, subCode, OV_OF_DEV_ENABLE_LEN);
    m.LE32(OV_OF_DEV_ID, id);
    m.Byte(OV_OF_DEV_ROLE, Flag(device.GetRole() != ConfigOpenFlowDevice::kControllerRole));
    m.Byte(OV_OF_DEV_VERSION, (versions & ConfigOpenFlowDevice::kVersion12) != 0 ? 4 : 1);
    m.LE32(OV_OF_DEV_BITMAP, bitmap);
    // One byte of each field stays for the terminating NUL.
    for (unsigned i = 0; i < 3; ++i) m.Text(kFileFields[i], paths[i], OV_OF_DEV_FILE_LEN - 1);
    return Transmit("SendDeviceEnable", m);
}

int OpenFlowMessageHandler::SendInterfaceMsg(const ConfigOpenFlowInterface& interface, uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const char* name = nullptr;
    std::size_t length = 0;
    if (subCode == OV_OPENFLOW_SUB_ENABLE) {
        name = "SendInterfaceEnable";
        length = OV_OF_IF_ENABLE_LEN;
    } else if (subCode == OV_OPENFLOW_SUB_DISABLE) {
        name = "SendInterfaceDisable";
        length = OV_OF_IF_DISABLE_LEN;
    } else {
        return kResultUnknownSubCode;
    }
    const MessagePath path(interface);
    EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_INTERFACE, subCode, length);
    m.LE32(OV_OF_IF_DEVICE, path.Device());
    m.LE32(OV_OF_IF_ID, interface.GetLocalId());
    if (subCode == OV_OPENFLOW_SUB_ENABLE) {
        const ConfigOpenFlowInterface& i = interface;
        m.LE32(OV_OF_IF_PORT_INTERFACE, i.interfaceId);
        m.LE32(OV_OF_IF_S103, i.setting103);
        m.LE32(OV_OF_IF_S104, i.setting104);
        m.LE32(OV_OF_IF_S113, i.setting113);
        m.LE16(OV_OF_IF_TCP_PORT, static_cast<uint16_t>(i.tcpPort));
        m.Byte(OV_OF_IF_S107, i.controllerSide);
        m.Byte(OV_OF_IF_S41, i.setting41);
        m.Byte(OV_OF_IF_S108, Flag(i.setting108));
        m.Byte(OV_OF_IF_S109, Flag(i.setting109));
        m.Byte(OV_OF_IF_S110, Flag(i.setting110));
        m.Byte(OV_OF_IF_S112, i.setting111 ? i.setting112 : 2);
        m.Byte(OV_OF_IF_S114, Flag(i.setting114));
        m.Byte(OV_OF_IF_S115, Flag(i.setting115));
        m.Put(OV_OF_IF_MAC, i.macAddress.GetBlob().GetData(), 6);
        m.Byte(OV_OF_IF_S105, i.auxiliaryModeLock);
        m.LE32(OV_OF_IF_S117, i.setting117);
        // The port interface's name fills its field unterminated when it
        // is 132 characters or longer.
        m.Text(OV_OF_IF_NAME, i.GetInterfaceItemDescription(), OV_OF_IF_NAME_LEN);
        m.LE16(OV_OF_IF_S122, i.setting122);
        m.LE16(OV_OF_IF_S123, i.setting123);
        m.Byte(OV_OF_IF_S121, i.setting121);
        m.Byte(OV_OF_IF_S119, i.setting119);
        m.Byte(OV_OF_IF_S120, i.setting120);
        m.Byte(OV_OF_IF_S124, Flag(i.setting124));
        m.Byte(OV_OF_IF_OPTIONS, static_cast<uint8_t>(i.optionFlags));
    }
    return Transmit(name, m);
}

int OpenFlowMessageHandler::SendSessionMsg(const ConfigOpenFlowSession& session, uint8_t subCode)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const char* name = nullptr;
    std::size_t length = OV_OF_SES_DISABLE_LEN;
    switch (subCode) {
    case OV_OPENFLOW_SUB_ENABLE:
        name = "SendSessionEnable";
        length = OV_OF_SES_ENABLE_LEN;
        break;
    case OV_OPENFLOW_SUB_DISABLE: name = "SendSessionDisable"; break;
    case OV_OPENFLOW_SUB_CONFIG_COMPLETE: name = "SendSessionConfigComplete"; break;
    default: return kResultUnknownSubCode;
    }
    const MessagePath path(session);
    EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_SESSION, subCode, length);
    m.LE32(OV_OF_SES_DEVICE, path.Device());
    m.LE32(OV_OF_SES_INTERFACE, path.Interface());
    m.LE32(OV_OF_SES_ID, session.GetLocalId());
    if (subCode == OV_OPENFLOW_SUB_ENABLE) {
        const ConfigOpenFlowSession& s = session;
        m.LE64(OV_OF_SES_DATAPATH, s.useDatapathId ? s.datapathId : 0);
        m.LE64(OV_OF_SES_S122, s.setting122);
        m.LE32(OV_OF_SES_ADDRESS, Ipv4Number(s.ipAddress));
        m.LE32(OV_OF_SES_S110, s.setting110);
        m.LE32(OV_OF_SES_S111, s.setting111);
        m.LE16(OV_OF_SES_S112, static_cast<uint16_t>(s.setting112));
        m.Byte(OV_OF_SES_S106, Flag(s.setting106));
        m.Byte(OV_OF_SES_S113, Flag(s.setting113));
        m.Byte(OV_OF_SES_S115, Flag(s.setting115));
        m.Byte(OV_OF_SES_S118, Flag(s.setting118));
        m.Byte(OV_OF_SES_USE_DATAPATH, Flag(s.useDatapathId));
        m.Byte(OV_OF_SES_S119, Flag(s.setting119));
        m.Byte(OV_OF_SES_S121, s.setting121);
        m.Byte(OV_OF_SES_S120, Flag(s.setting120));
    }
    return Transmit(name, m);
}

}  // namespace OpenFlow
