#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace db { class Database; }

// Rules of a service order's attachments (no widgets): the OSIMAGENS rows and their copies,
// named NORDEM-IDOSIMAGENS plus the extension in the folder arq_oss of the attachments folder.
namespace osanexos {

struct Anexo
{
    QVariant id;
    QDate data;
    QString descricao, extensao, usuario;
};

// The order an attachment belongs to.
struct Ordem
{
    QVariant idordem;
    int empresa = 0;
    QString nordem;
};

std::vector<Anexo> anexos(db::Database& db, const QVariant& idordem);

// The extension of a file's name (without its folder) from its last dot, in the name's own case
// ("Relatório.PDF" gives ".PDF"); empty when the name has no dot.
QString extensao_de(const QString& arquivo);
// The refusal of an extension that cannot name a stored copy: other than letters and digits after
// the dot, or longer than the column (10 with the dot). Empty when it may be used.
QString recusa_extensao(const QString& extensao);
// The folder of the copies: `diretorio` + arq_oss.
QString pasta_anexos_os(const QString& diretorio);
// The stored copy of an attachment; empty when the name would leave the folder.
QString arquivo_anexo(const QString& diretorio, const QString& nordem, const QVariant& id, const QString& extensao);
// The four extensions the preview shows, compared exactly.
bool previsualiza(const QString& extensao);
// An extension a system runs as a program: such a copy is never opened.
bool executavel(const QString& extensao);

// "Arquivos do Computador" / "Imagem do Computador": the row and the copy in one unit of work; a
// failed copy leaves no row (a db::Error with "Erro ao copiar <source> para <target>").
Anexo adiciona(db::Database& db, const Ordem& o, const QString& diretorio, const QString& origem, const QString& descricao,
               const QString& login, const QDate& hoje);
// A frame taken while the order is open, written with the order's save.
struct Captura
{
    QVariant id;         // taken from the generator when the frame was confirmed
    QString temporario;  // the frame's private file
    QString descricao;
};
Captura reserva_captura(db::Database& db, const QString& temporario, const QString& descricao);
// Inside the order's save: the row and the copy of the frame. A copy that cannot be made (no
// attachments folder, one that cannot be written) never fails the order's save: the row stays
// without its file and the returned text says so; empty when the copy was made.
QString grava_captura(db::Database& db, const Ordem& o, const QString& diretorio, const Captura& c, const QString& login,
                      const QDate& hoje);

void altera_descricao(db::Database& db, const QVariant& id, const QString& descricao);
// Deletes the row and its copy when it exists.
void exclui(db::Database& db, const QVariant& id, const QString& arquivo);

} // namespace osanexos
