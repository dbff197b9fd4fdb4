#include "core/meumenu.h"

#include "core/DM.h"
#include "core/comandos.h"
#include "platform/db/Unidade.h"

namespace {
const char* const kFlags[] = {
    "CAD_CLIENTES", "CAD_FORNECEDORES", "CAD_FUNCIONARIOS", "CAD_PRODUTOS", "CAD_SERVICOS",
    "FIN_REC", "FIN_CHEQUE", "FIN_BOLETO", "FIN_CREDIARIO", "FIN_PAG", "FIN_MOV", "FIN_MOENT", "FIN_MOVSAI",
    "COM_VENDA", "COM_PREVENDA", "COM_TROCA", "COM_PDV", "COM_ORC", "COM_NFE", "COM_COMPRA", "COM_COTACAO",
    "OS_AGENDA", "OS_OS", "OS_NFSE",
};
} // namespace

std::span<const char* const> flags_meumenu()
{
    return kFlags;
}

std::vector<Atalho> atalhos()
{
    std::vector<Atalho> a;
    const auto linhas = comandos::todos();
    for (const comandos::Pagina& p : comandos::paginas())
        for (const comandos::Barra& b : p.barras)
            for (const comandos::Comando* c : linhas)
                if (*c->flag && QLatin1String(c->barra) == QLatin1String(b.nome))
                    a.push_back({c->atalho, c->flag, c->estado == comandos::Estado::Oculto ? "-" : c->coluna, p.atalhos});
    return a;
}

QHash<QString, int> le_meumenu(int idusuario)
{
    QHash<QString, int> flags;
    for (const char* f : kFlags)
        flags.insert(QString::fromLatin1(f), 0);
    db::Query q(DM->Database, QStringLiteral("select * from meumenu where idusuario = :id"));
    q.bind(QStringLiteral("id"), idusuario).open();
    if (!q.eof())
        for (auto it = flags.begin(); it != flags.end(); ++it)
            it.value() = q.value(it.key()).toInt();
    return flags;
}

void grava_meumenu(int idusuario, const QHash<QString, int>& flags)
{
    db::emUnidade(DM->Database, [&] {
        db::Record r = DM->registro(QStringLiteral("MEUMENU"));
        const QVariant id = db::scalar(DM->Database, QStringLiteral("select first 1 idmeumenu from meumenu where idusuario = :id"),
                                       {{QStringLiteral("id"), idusuario}});
        if (id.isValid())
            r.load(id);
        r.setValue(QStringLiteral("IDUSUARIO"), idusuario);
        for (const char* f : kFlags)
            r.setValue(QString::fromLatin1(f), flags.value(QString::fromLatin1(f)) ? 1 : 0);
        r.post();
    });
}
