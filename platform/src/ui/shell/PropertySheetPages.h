#pragma once

#include <ce/propsheet.h>

#include <memory>
#include <string>
#include <vector>

namespace ce::shell {

// The device's size of PROPSHEETPAGEW and PROPSHEETHEADERW; callers may give these or the host's sizeof.
inline constexpr DWORD PROPSHEETPAGE_DEVICE_SIZE = 40;
inline constexpr DWORD PROPSHEETHEADER_DEVICE_SIZE = 40;

// A page made by CreatePropertySheetPageW: the caller's PROPSHEETPAGEW copied whole, with any bytes the
// caller keeps after it, since WM_INITDIALOG hands the page that copy.
struct PropertyPage {
    std::vector<std::byte> copy;
    PROPSHEETPAGEW* page() { return reinterpret_cast<PROPSHEETPAGEW*>(copy.data()); }
};

std::shared_ptr<PropertyPage> findPropertyPage(HPROPSHEETPAGE handle);

// The tab's caption of a page: its title (PSP_USETITLE, a text or a string id) or its template's caption.
std::u16string pageTitle(PropertyPage& page);
const DLGTEMPLATE* pageTemplate(PropertyPage& page);

// The order of a sheet's tabs: Left and Right step through them and wrap round.
std::size_t nextTab(std::size_t current, std::size_t count, bool previous);

} // namespace ce::shell
