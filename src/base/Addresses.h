#pragma once
// Every address of the maker in one place. The host parts are ours to choose; the paths are fixed
// by the update server's layout.

namespace vorp::addresses {
inline constexpr auto SiteHome = "https://www.vorp-soft.ir/";
inline constexpr auto ShopHome = "https://shop.vorp-soft.ir/";
inline constexpr auto NewsChannel = "https://t.me/vorp_soft";
inline constexpr auto UpdateServer = "https://www.vorp-soft.ir";
inline constexpr auto SoftwareListPath = "/Soft/soft-list2.pdf";
inline constexpr auto HelpPagePath = "/other/fonts.html";
inline constexpr auto VersionFilePath = "/Soft/vorp/LastVersion.txt";
inline constexpr auto InstallerPath = "/Soft/vorp/setup-vorp.exe";
inline constexpr auto BlankWorkbookPath = "/Soft/vorp/VORP-Excel.zip";
} // namespace vorp::addresses
