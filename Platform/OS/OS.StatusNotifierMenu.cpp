/*
 * Exports a menu tree on D-Bus for the desktop panel to draw, and reports clicks and openings
 * back. SetItems replaces the children of FRoot, raises FRevision and announces the change; a
 * panel then fetches the tree again with GetLayout. Calls from the panel enter through TCalls,
 * which looks items up by id and turns them into variants. Tree and revision are shared between
 * the thread that sets items and the one that serves calls, so both are touched under FLock, while
 * the callbacks run after it is released. Register has to come before any signal is sent, and
 * Unregister before the menu is destroyed.
 */
#include "OS.StatusNotifierMenu.h"

#include <gio/gio.h>

#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr const char* SMenuInterface = "com.canonical.dbusmenu";

// GDBus refuses calls that don't fit this description, so MethodCall can unpack each method's
// arguments with a fixed format. The formats there have to change together with the signatures
// here.
constexpr const char* SMenuIntrospection = R"XML(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/>
      <arg name="parent" type="i"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg name="id" type="i"/>
      <arg name="timestamp" type="u"/>
    </signal>
  </interface>
</node>)XML";

// Searches depth first, an item before its children, so of two items with the same id the one met
// first is found. The pointer leads into the tree itself and is good only until the items are
// replaced, which is why callers keep FLock while they use it.
const TStatusNotifierMenuItem* FindIn(const TStatusNotifierMenuItem& AItem, int AId)
{
    if (AItem.Id == AId) return &AItem;
    for (const TStatusNotifierMenuItem& Child : AItem.Children)
        if (const TStatusNotifierMenuItem* Found = FindIn(Child, AId)) return Found;
    return nullptr;
}

// Whether the caller asked for the property: an empty list asks for all.
bool Wanted(GVariant* ANames, const char* AName)
{
    if (g_variant_n_children(ANames) == 0) return true;
    // An iterator on the stack and borrowed strings need no freeing, so the loop may return from
    // the middle.
    GVariantIter Iter;
    const gchar* Name = nullptr;
    g_variant_iter_init(&Iter, ANames);
    while (g_variant_iter_next(&Iter, "&s", &Name))
        if (std::strcmp(Name, AName) == 0) return true;
    return false;
}

// The item's properties that differ from the protocol's defaults (a standard, enabled, visible item).
GVariant* Properties(const TStatusNotifierMenuItem& AItem, bool ARoot, GVariant* ANames)
{
    GVariantBuilder Builder;
    g_variant_builder_init(&Builder, G_VARIANT_TYPE("a{sv}"));
    // Takes over AValue in both cases. New variants start with a floating reference: the builder
    // claims it, and for an unwanted property it is claimed and released here, which frees the
    // value. A disabled, checked check item labelled Mute ends up with label, enabled=false,
    // toggle-type=checkmark and toggle-state=1, and without visible.
    const auto Add = [&](const char* AName, GVariant* AValue) {
        if (Wanted(ANames, AName))
            g_variant_builder_add(&Builder, "{sv}", AName, AValue);
        else
            g_variant_unref(g_variant_ref_sink(AValue));
    };
    // The root is a mere container that is not drawn, so it has no label, type or state of its
    // own.
    if (!ARoot) {
        if (AItem.Separator)
            Add("type", g_variant_new_string("separator"));
        else
            Add("label", g_variant_new_string(AItem.Label.c_str()));
        if (!AItem.Enabled) Add("enabled", g_variant_new_boolean(false));
        if (!AItem.Visible) Add("visible", g_variant_new_boolean(false));
        if (AItem.Toggle != TStatusNotifierMenuItem::TToggle::tgNone) {
            Add("toggle-type",
                g_variant_new_string(AItem.Toggle == TStatusNotifierMenuItem::TToggle::tgCheck ? "checkmark"
                                                                                               : "radio"));
            Add("toggle-state", g_variant_new_int32(AItem.Checked ? 1 : 0));
        }
    }
    // Outside the block above, so it applies to the root too. It does not depend on the depth
    // asked for, so an item whose children Layout cuts off still shows that it has some.
    if (!AItem.Children.empty()) Add("children-display", g_variant_new_string("submenu"));
    return g_variant_builder_end(&Builder);
}

// (ia{sv}av): the item, its properties and its children down to ADepth levels (-1: all).
GVariant* Layout(const TStatusNotifierMenuItem& AItem, bool ARoot, int ADepth, GVariant* ANames)
{
    GVariantBuilder Children;
    g_variant_builder_init(&Children, G_VARIANT_TYPE("av"));
    // Depth 1 from the root gives the top-level items with empty child lists, as they are laid out
    // with depth 0. A negative depth is passed on as -1 and so never reaches 0.
    if (ADepth != 0)
        for (const TStatusNotifierMenuItem& Child : AItem.Children)
            g_variant_builder_add(&Children, "v", Layout(Child, false, ADepth < 0 ? -1 : ADepth - 1, ANames));
    // The av format takes the builder itself and finishes it, so there is no call to end it here.
    return g_variant_new("(i@a{sv}av)", AItem.Id, Properties(AItem, ARoot, ANames), &Children);
}

} // namespace

// The bus thread's handlers of the object.
struct TStatusNotifierMenu::TCalls
{
    // Picks the branch by method name and sends one reply on each path. AboutToShowGroup has no
    // test of its own: it is the one listed method left at the end. FLock is held just while the
    // tree is read, not while replying or calling back.
    static void MethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* AMethod,
                           GVariant* AParameters, GDBusMethodInvocation* AInvocation, gpointer AData)
    {
        auto* Menu = static_cast<TStatusNotifierMenu*>(AData);
        const std::string_view Method = AMethod;
        if (Method == "GetLayout") {
            gint32 Parent = 0, Depth = 0;
            GVariant* Names = nullptr;
            // The @as format hands out a new reference to the list, released below once the layout
            // is built.
            g_variant_get(AParameters, "(ii@as)", &Parent, &Depth, &Names);
            std::unique_lock Lock(Menu->FLock);
            const TStatusNotifierMenuItem* Item = Menu->Find(Parent);
            // Revision and layout are read under the same lock, so the number belongs to exactly
            // this tree. The root is recognised by its address, since Find returns a pointer to
            // FRoot itself. An unknown parent leaves the result null and ends in the error reply.
            GVariant* Result = Item ? g_variant_new("(u@(ia{sv}av))", Menu->FRevision,
                                                    Layout(*Item, Item == &Menu->FRoot, Depth, Names))
                                    : nullptr;
            Lock.unlock();
            g_variant_unref(Names);
            if (Result)
                g_dbus_method_invocation_return_value(AInvocation, Result);
            else
                g_dbus_method_invocation_return_error(AInvocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                      "No menu item %d", Parent);
            return;
        }
        if (Method == "GetGroupProperties") {
            GVariant* Ids = nullptr;
            GVariant* Names = nullptr;
            g_variant_get(AParameters, "(@ai@as)", &Ids, &Names);
            GVariantBuilder Builder;
            g_variant_builder_init(&Builder, G_VARIANT_TYPE("a(ia{sv})"));
            {
                std::lock_guard Lock(Menu->FLock);
                GVariantIter Iter;
                gint32 Id = 0;
                g_variant_iter_init(&Iter, Ids);
                // Ids not found are left out of the reply instead of failing the whole call; an id
                // listed twice is answered twice.
                while (g_variant_iter_next(&Iter, "i", &Id))
                    if (const TStatusNotifierMenuItem* Item = Menu->Find(Id))
                        g_variant_builder_add(&Builder, "(i@a{sv})", Id,
                                              Properties(*Item, Item == &Menu->FRoot, Names));
            }
            g_variant_unref(Ids);
            g_variant_unref(Names);
            g_dbus_method_invocation_return_value(AInvocation, g_variant_new("(a(ia{sv}))", &Builder));
            return;
        }
        if (Method == "GetProperty") {
            gint32 Id = 0;
            const gchar* Name = nullptr;
            g_variant_get(AParameters, "(i&s)", &Id, &Name);
            GVariant* Value = nullptr;
            {
                std::lock_guard Lock(Menu->FLock);
                if (const TStatusNotifierMenuItem* Item = Menu->Find(Id)) {
                    // Wanted takes an empty list as a wish for everything, so this builds the full
                    // dictionary, from which the one property is then looked up.
                    GVariant* Everything = g_variant_ref_sink(g_variant_new_strv(nullptr, 0));
                    // Claims the floating reference, so that the dictionary can be read and then
                    // released like any other variant.
                    GVariant* All = g_variant_ref_sink(Properties(*Item, Item == &Menu->FRoot, Everything));
                    Value = g_variant_lookup_value(All, Name, nullptr);
                    g_variant_unref(All);
                    g_variant_unref(Everything);
                }
            }
            if (Value)
                g_dbus_method_invocation_return_value(AInvocation, g_variant_new("(v)", Value));
            else
                g_dbus_method_invocation_return_error(AInvocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                      "No property %s of menu item %d", Name, Id);
            return;
        }
        if (Method == "Event") {
            gint32 Id = 0;
            const gchar* Event = nullptr;
            // The null pointers skip data and timestamp, which are not used.
            g_variant_get(AParameters, "(i&svu)", &Id, &Event, nullptr, nullptr);
            // The result is not needed here: this method has no way to report an unknown id,
            // unlike EventGroup.
            Menu->Event(Id, Event);
            g_dbus_method_invocation_return_value(AInvocation, nullptr);
            return;
        }
        if (Method == "EventGroup") {
            GVariantIter* Events = nullptr;
            g_variant_get(AParameters, "(a(isvu))", &Events);
            GVariantBuilder Errors;
            g_variant_builder_init(&Errors, G_VARIANT_TYPE("ai"));
            gint32 Id = 0;
            const gchar* Event = nullptr;
            // Events are handled in the order given. If 3 exists and 99 does not, events for both
            // handle 3 and return 99 in idErrors.
            while (g_variant_iter_next(Events, "(i&svu)", &Id, &Event, nullptr, nullptr))
                if (!Menu->Event(Id, Event)) g_variant_builder_add(&Errors, "i", Id);
            g_variant_iter_free(Events);
            g_dbus_method_invocation_return_value(AInvocation, g_variant_new("(ai)", &Errors));
            return;
        }
        // AboutToShow, AboutToShowGroup: the items are told as they change, so none needs an update.
        if (Method == "AboutToShow") {
            gint32 Id = 0;
            g_variant_get(AParameters, "(i)", &Id);
            // Only the root's opening is reported, not that of a submenu. FLock is not held, so
            // the callback may call SetItems.
            if (Id == 0 && Menu->FOnOpening) Menu->FOnOpening();
            g_dbus_method_invocation_return_value(AInvocation, g_variant_new("(b)", false));
            return;
        }
        GVariantIter* Ids = nullptr;
        g_variant_get(AParameters, "(ai)", &Ids);
        gint32 Id = 0;
        while (g_variant_iter_next(Ids, "i", &Id))
            if (Id == 0 && Menu->FOnOpening) Menu->FOnOpening();
        g_variant_iter_free(Ids);
        // A null builder stands for an empty array: no updates needed and no failed ids.
        g_dbus_method_invocation_return_value(
            AInvocation,
            g_variant_new("(@ai@ai)", g_variant_new("ai", nullptr), g_variant_new("ai", nullptr)));
    }

    // The answers are constants, so neither the menu nor its lock is needed. The last return
    // serves IconThemePath, the property left over.
    static GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* AName, GError**, gpointer)
    {
        const std::string_view Name = AName;
        if (Name == "Version") return g_variant_new_uint32(3);
        if (Name == "TextDirection") return g_variant_new_string("ltr");
        if (Name == "Status") return g_variant_new_string("normal");
        return g_variant_new_strv(nullptr, 0);
    }
};

// Either callback may be empty, as each is tested before it is called.
TStatusNotifierMenu::TStatusNotifierMenu(std::function<void(int AId)> AOnClick,
                                         std::function<void()> AOnOpening)
    : FOnClick(std::move(AOnClick)), FOnOpening(std::move(AOnOpening))
{}

void TStatusNotifierMenu::SetItems(std::vector<TStatusNotifierMenuItem> AItems)
{
    GDBusConnection* Connection = nullptr;
    unsigned Revision = 0;
    {
        // The new items and their revision change together under the lock, so GetLayout cannot
        // pair a new tree with an old number.
        std::lock_guard Lock(FLock);
        FRoot.Children = std::move(AItems);
        Revision = ++FRevision;
        // Before Register and after Unregister there is no object to signal for. The items are
        // kept all the same, and the first GetLayout after registration returns them.
        if (FObject) Connection = FConnection;
    }
    // Sent after the lock is released. Parent 0 names the root, so the whole tree counts as
    // changed: going from revision 4 to 5 announces (5, 0).
    if (Connection)
        g_dbus_connection_emit_signal(Connection, nullptr, Path, SMenuInterface, "LayoutUpdated",
                                      g_variant_new("(ui)", Revision, 0), nullptr);
}

// Has to run on the thread that is to serve the calls, as GDBus delivers them to the main context
// of the registering thread. GDBus keeps this as user data, so the menu must stay at its address
// until Unregister.
void TStatusNotifierMenu::Register(GDBusConnection* AConnection)
{
    static const GDBusInterfaceVTable VTable = {&TCalls::MethodCall, &TCalls::GetProperty, nullptr, {}};
    GDBusNodeInfo* Info = g_dbus_node_info_new_for_xml(SMenuIntrospection, nullptr);
    const guint Object = g_dbus_connection_register_object(AConnection, Path, Info->interfaces[0], &VTable,
                                                           this, nullptr, nullptr);
    g_dbus_node_info_unref(Info);
    std::lock_guard Lock(FLock);
    FConnection = AConnection;
    // A failed registration leaves 0 here, which keeps SetItems from signalling and makes
    // Unregister do nothing.
    FObject = Object;
}

void TStatusNotifierMenu::Unregister()
{
    guint Object = 0;
    {
        std::lock_guard Lock(FLock);
        // Taking the id and clearing it in one step under the lock stops further signals from
        // SetItems and makes a second call harmless.
        Object = std::exchange(FObject, 0u);
    }
    if (Object) g_dbus_connection_unregister_object(FConnection, Object);
}

// Does not lock by itself: the caller holds FLock for the search and for as long as it uses the
// result.
const TStatusNotifierMenuItem* TStatusNotifierMenu::Find(int AId) const
{
    return FindIn(FRoot, AId);
}

// Returns whether the id exists, not whether a click was reported: a hover event on a known item
// gives true without a callback.
bool TStatusNotifierMenu::Event(int AId, const char* AEvent)
{
    bool Clicked = false;
    {
        std::lock_guard Lock(FLock);
        const TStatusNotifierMenuItem* Item = Find(AId);
        if (!Item) return false;
        // The menu's own state decides, not the panel's: a click on an item disabled in the
        // meantime is dropped, as is one on a separator or the root.
        Clicked = AId != 0 && std::strcmp(AEvent, "clicked") == 0 && Item->Enabled && !Item->Separator;
    }
    // Called without the lock, so the receiver may replace the items. It gets the id because the
    // item pointer may no longer be valid by then.
    if (Clicked && FOnClick) FOnClick(AId);
    return true;
}
