#pragma once

#include "platform/report/Document.h"
#include "service_orders/impressao/impressao_os.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

// The user's own layout of a service order (OSCustom.fr3 next to the program), read as XML by a
// reader of our own: its bands, master data over one of the order's five datasets, texts with
// [FDSOrdemServico."NORDEM"] fields, lines and pictures. Nothing of the file runs: a script, an
// event, an expression that is not a field and any other kind of object are only named.
namespace osimp {

// A template that cannot be read; `mensagem` is shown as it stands.
struct ErroModelo : std::runtime_error
{
    explicit ErroModelo(const QString& m) : std::runtime_error(m.toStdString()), mensagem(m) {}
    QString mensagem;
};

struct ModeloCustom
{
    report::Document documento;
    QStringList ignorados; // what the template holds and this reader leaves out, one line each
};

// What a template of any document reads: its datasets by upper-case name (the first row of each
// serves the bands outside a master band), its variables by upper-case name ([extenso]), printed
// as they stand, and how its messages name it.
struct FonteModelo
{
    std::map<QString, std::vector<QVariantMap>> dados;
    QMap<QString, QString> variaveis;
    QString nome;      // the report's name
    QString arquivo;   // the file as the messages name it ("OSCustom.fr3")
    QString documento; // "da OS", "do orçamento"
    // A picture bound to a field (DataSet and DataField): the image file's bytes for that row;
    // empty, or no function, leaves its place empty.
    std::function<QByteArray(const QString& conjunto, const QString& campo, const QVariantMap& linha)> figura;
};
// The largest template read: a real one is a few hundred kilobytes, and a larger file would be
// held whole in memory, and its tree too, before anything is known of it.
inline constexpr qint64 kMaiorModelo = 10 * 1024 * 1024;
// The bytes of an open template file; one over kMaiorModelo is refused before it is read, with
// ErroModelo naming it (`documento` as in FonteModelo, `nome` the file as the message shows it).
QByteArray le_arquivo_modelo(QFile& arquivo, const QString& documento, const QString& nome);

// A template's XML text laid out over the datasets given; throws ErroModelo.
ModeloCustom le_modelo(const QByteArray& xml, const FonteModelo& fonte, const QDate& hoje);

// The template's XML text laid out over the order; throws ErroModelo.
ModeloCustom le_modelo_custom(const QByteArray& xml, const Ordem& o, const Config& c, const QDate& hoje);
// The same from the file; throws ErroModelo.
ModeloCustom modelo_custom(const QString& arquivo, const Ordem& o, const Config& c, const QDate& hoje);

} // namespace osimp
