/*
 * Holds the one list of embedded scripts and sorts each script into its kind by its name alone.
 * The list must be filled through define_scripts_banco() before scripts_banco_registrados() is
 * called, which throws on an empty one.
 */
#include "core/esquema.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {
std::vector<db::EmbeddedFile>& scripts()
{
    static std::vector<db::EmbeddedFile> s;
    return s;
}

QString nome(const db::EmbeddedFile& f)
{
    return QString::fromUtf8(f.name.data(), qsizetype(f.name.size()));
}
} // namespace

void define_scripts_banco(std::vector<db::EmbeddedFile> s)
{
    scripts() = std::move(s);
}

const std::vector<db::EmbeddedFile>& scripts_banco()
{
    return scripts();
}

const std::vector<db::EmbeddedFile>& scripts_banco_registrados()
{
    if (scripts().empty())
        throw std::logic_error("os scripts do banco não foram registrados");
    return scripts();
}

int versao_script(const db::EmbeddedFile& f)
{
    // Exactly five digits and an underscore must follow the v: v50012_x.sql gives 50012,
    // v5012_x.sql gives 0.
    static const QRegularExpression re(QStringLiteral("^v(\\d{5})_"));
    const auto m = re.match(nome(f));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

TipoScript tipo_script(const db::EmbeddedFile& f)
{
    const QString n = nome(f);
    // The version is tested first, so v50012_seed.sql counts as Versao, not as Carga.
    if (versao_script(f))
        return TipoScript::Versao;
    if (n.startsWith(QLatin1String("garante")))
        return TipoScript::Garante;
    if (n.contains(QLatin1String("seed")))
        return TipoScript::Carga;
    return TipoScript::Base;
}

QString texto_script(const db::EmbeddedFile& f)
{
    return QString::fromUtf8(f.text.data(), qsizetype(f.text.size()));
}
