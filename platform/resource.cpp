#include "platform/resource.h"

#include <string>

namespace platform::res {

namespace {

template <class Map>
const typename Map::mapped_type* find(const Map& map, const std::string& name)
{
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

const ResourceModule* installed = nullptr;

}  // namespace

const std::string* ResourceModule::string(int id) const
{
    auto it = strings.find(id);
    return it == strings.end() ? nullptr : &it->second;
}

const DialogTemplate* ResourceModule::dialog(const std::string& name) const { return find(dialogs, name); }

const MenuTemplate* ResourceModule::menu(const std::string& name) const { return find(menus, name); }

const AcceleratorTable* ResourceModule::acceleratorTable(const std::string& name) const
{
    return find(accelerators, name);
}

const BinaryResource* ResourceModule::bitmap(const std::string& name) const { return find(bitmaps, name); }

const BinaryResource* ResourceModule::icon(const std::string& name) const { return find(icons, name); }

const ResourceModule& module()
{
    // Before a program installs its module every lookup finds nothing, rather than crashing.
    static const ResourceModule empty;
    return installed ? *installed : empty;
}

void setModule(const ResourceModule* m) { installed = m; }

std::string idName(int id) { return std::to_string(id); }

}  // namespace platform::res
