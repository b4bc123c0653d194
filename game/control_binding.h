#pragma once

// Binding a loaded form's controls to typed references, once per load, so that the code after it
// never spells a control's name again. Internal to the game library.

#include "platform/core/platform_error.h"
#include "platform/runtime/form.h"

#include <QString>
#include <map>
#include <optional>

namespace game {

enum class BindingFault { Missing, WrongKind };

// Raises the error of a control the window definition lacks (subscriptOutOfRange) or holds as
// another kind (typeMismatch), its description naming the form and the control.
[[noreturn]] void throwBadBinding(const rt::Form &form, const QString &name, int index, BindingFault fault);

// NAME (index -1) or NAME(index) of the loaded form as a T.
template <class T> T &bindControl(rt::Form &form, const QString &name, int index = -1)
{
    if (!form.hasControl(name, index))
        throwBadBinding(form, name, index, BindingFault::Missing);
    auto *typed = dynamic_cast<T *>(&form.control(name, index));
    if (!typed)
        throwBadBinding(form, name, index, BindingFault::WrongKind);
    return *typed;
}

// A control array of one kind. The members the definition holds are bound when the handle is made
// (the form must be loaded, with at least one member); a member loaded later at run time is asked
// of the form each time, so a member another piece of code loads is found too. A missing member
// raises PlatformError::subscriptOutOfRange(), as the form does. Lives as long as the form's load
// it was made for; not owned controls.
template <class T> class ControlArray
{
public:
    ControlArray(rt::Form &form, QString name)
        : m_form(&form)
        , m_name(std::move(name))
    {
        const std::vector<int> indices = form.memberIndices(m_name);
        if (indices.empty())
            throwBadBinding(form, m_name, -1, BindingFault::Missing);
        for (int index : indices)
            m_members[index] = &bindControl<T>(form, m_name, index);
    }

    T &operator()(int index) const
    {
        const auto it = m_members.find(index);
        return it != m_members.end() ? *it->second : m_form->get<T>(m_name, index);
    }
    bool has(int index) const { return m_members.count(index) != 0 || m_form->hasControl(m_name, index); }
    // Loads NAME(index) at run time (see rt::Form::loadMember).
    T &loadMember(int index)
    {
        m_form->loadMember(m_name, index);
        return m_form->get<T>(m_name, index);
    }

private:
    rt::Form *m_form; // not owned
    QString m_name;
    std::map<int, T *> m_members; // the definition's members; not owned
};

// The controls struct of one form (a struct whose constructor binds every control of a loaded
// form), bound afresh after each load. get() loads the form first when it is closed, hidden, as
// reading any control of a closed form does (kept on purpose: the program reads the new-game
// dialog's choices before it was ever shown). The form is not owned and must outlive this.
template <class Controls> class BoundControls
{
public:
    explicit BoundControls(rt::Form &form)
        : m_form(&form)
    {
    }

    Controls &get()
    {
        if (!m_bound || !m_form->isLoaded() || m_generation != m_form->loadGeneration()) {
            m_bound.reset();
            m_form->load();
            m_bound.emplace(*m_form);
            m_generation = m_form->loadGeneration();
        }
        return *m_bound;
    }

private:
    rt::Form *m_form;
    std::optional<Controls> m_bound; // bound to the load m_generation of the form
    quint64 m_generation = 0;
};

} // namespace game
