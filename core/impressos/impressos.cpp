/*
 * Prepares what printed reports have in common: the heading with its image, the price mask and the
 * settings for the matrix printer. Company data comes from config, printer choices from the ini
 * file the caller names.
 */
#include "core/impressos/impressos.h"

#include "core/config.h"
#include "platform/ini/IniFile.h"

#include <QFileInfo>

namespace impressos {

namespace {

QImage imagem(const QString& arquivo)
{
    // A blank path or a missing file gives a null image instead of an error.
    if (arquivo.trimmed().isEmpty() || !QFileInfo(arquivo).isFile())
        return {};
    return QImage(arquivo);
}

} // namespace

void poe_cabecalho(report::Printout& p, bool timbrado)
{
    p.header = config::cabecalho();
    // Only blank lines at the end go; those between filled lines stay.
    while (!p.header.isEmpty() && p.header.back().trimmed().isEmpty())
        p.header.removeLast();
    p.letterhead = timbrado;
    if (timbrado)
        p.letterheadImage = imagem(config::coluna(QStringLiteral("TIMBRADO")));
    else
        p.logo = imagem(config::logo_relatorio());
}

QString mascara_preco(int casas, bool real)
{
    // Out-of-range decimals fall back to 2 instead of being clipped, so 7 gives the mask for 2.
    if (casas < 1 || casas > 6)
        casas = 2;
    // "#,#0.0", "#,##0.00", "#,###0.000" ...: as many "#" as decimals before the "0"
    const QString mascara = QStringLiteral("#,") + QString(casas, u'#') + u'0' + u'.' + QString(casas, u'0');
    return real ? QStringLiteral("R$ ") + mascara : mascara;
}

textprint::Options opcoes_matricial(const QString& ini)
{
    textprint::Options o;
    const QString sec = QStringLiteral("matricial");
    o.printer = ini::IniFile::value(ini, sec, QStringLiteral("nomeimp")).trimmed();
    // Only the exact word "Não" switches this off; an empty value leaves it on, and the next
    // setting works alike.
    o.preview = ini::IniFile::value(ini, sec, QStringLiteral("visualizaimp")).trimmed() != QStringLiteral("Não");
    o.askMode = ini::IniFile::value(ini, sec, QStringLiteral("escolhetimpoimp")).trimmed() != QStringLiteral("Não");
    o.mode = textprint::Mode::Raw;
    o.page = {QStringLiteral("Courier New"), 10, 72, 5, 5};
    return o;
}

QString porta_impressora(const QString& ini)
{
    return ini::IniFile::value(ini, QStringLiteral("geral"), QStringLiteral("portaimp")).trimmed();
}

} // namespace impressos
