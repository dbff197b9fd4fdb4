#include "service_orders/producao/composicao.h"

#include "core/documentos/validacao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

namespace producao {

namespace {
QString Sc(const char* t) { return QString::fromUtf8(t); }

// What a save must find as the dialog read it: the product's own columns it shows and writes, and
// the materials.
documentos::Retrato retrato_composicao(db::Database& db, const QVariant& idproduto, int empresa, const QString& nprod)
{
    documentos::Retrato r;
    r.le(db, Sc("select empresa, nprod, qtdeproducao, producaoescolha from produtos where idproduto = :id"), {{Sc("id"), idproduto}})
        .le(db, Sc("select * from iprodup where empresa = :pempresa and nprodorigi = :nprod order by idiprodup"),
            {{Sc("pempresa"), empresa}, {Sc("nprod"), nprod}});
    return r;
}
} // namespace

std::optional<Composicao> le_composicao(db::Database& db, const QVariant& idproduto)
{
    const auto chave = db::le_linhas(db, Sc("select empresa, nprod from produtos where idproduto = :id"), {{Sc("id"), idproduto}}, 1);
    if (chave.empty())
        return std::nullopt;
    // read before the copy: a change committed in between is refused rather than missed
    documentos::Retrato lido = retrato_composicao(db, idproduto, chave.front().value(Sc("EMPRESA")).toInt(),
                                                  chave.front().value(Sc("NPROD")).toString());
    const auto p = db::le_linhas(db, Sc("select idproduto, empresa, nprod, descricao, qtdeproducao, producaoescolha from produtos"
                                        " where idproduto = :id"),
                                 {{Sc("id"), idproduto}});
    if (p.empty())
        return std::nullopt;
    Composicao c;
    c.lido = std::move(lido);
    c.idproduto = idproduto;
    c.empresa = p.front().value(Sc("EMPRESA")).toInt();
    c.nprod = p.front().value(Sc("NPROD")).toString();
    c.descricao = p.front().value(Sc("DESCRICAO")).toString();
    if (!p.front().value(Sc("QTDEPRODUCAO")).isNull())
        c.qtdeproducao = documentos::decimal(p.front().value(Sc("QTDEPRODUCAO")));
    c.escolha = p.front().value(Sc("PRODUCAOESCOLHA")).toString() == u"S";
    for (const QVariantMap& r : db::le_linhas(db, Sc("select * from iprodup where empresa = :pempresa and nprodorigi = :nprod"
                                                     " order by idiprodup"),
                                              {{Sc("pempresa"), c.empresa}, {Sc("nprod"), c.nprod}})) {
        documentos::Linha l;
        l.id = r.value(Sc("IDIPRODUP"));
        l.codigo = r.value(Sc("NPROD")).toString();
        l.descricao = r.value(Sc("DESCRICAO")).toString();
        l.obs = r.value(Sc("OBS")).toString();
        l.qtde = documentos::decimal(r.value(Sc("QTDE")));
        l.extras.insert(Sc("UN"), r.value(Sc("UN")));
        c.linhas.push_back(l);
    }
    return c;
}

void retira_materia(Composicao& c, int i, const money::Decimal& r)
{
    if (i < 0 || i >= int(c.linhas.size()))
        return;
    documentos::Linha& l = c.linhas[size_t(i)];
    if (r >= l.qtde)
        c.linhas.erase(c.linhas.begin() + i);
    else
        l.qtde -= r;
}

QString valida_composicao(const Composicao& c)
{
    documentos::Validacao v;
    v.recusa(!c.linhas.empty() && (!c.qtdeproducao || !(*c.qtdeproducao > money::Decimal(0))),
             Sc("Informe a quantidade mínima para produção.\rUma composição com matérias-primas precisa dela para a "
                "produção calcular as quantidades."))
        .linhas(c.linhas, Sc("Matéria-prima"), {true, false});
    if (c.qtdeproducao)
        v.numero(*c.qtdeproducao, Sc("Quantidade mínima para produção"));
    return v.texto();
}

void grava_composicao(db::Database& db, Composicao& c)
{
    const QString recusa = valida_composicao(c);
    if (!recusa.isEmpty())
        throw db::Error(recusa);
    std::vector<documentos::Linha> linhas = c.linhas;
    db::emUnidade(db, [&] {
        // held to the commit: the materials deleted below are the ones read
        if (!db::scalar(db, Sc("select 1 from produtos where idproduto = :id with lock"), {{Sc("id"), c.idproduto}}).isValid())
            throw db::Error(Sc("O produto %1 foi excluído em outro terminal. Nada foi gravado.").arg(c.nprod));
        if (retrato_composicao(db, c.idproduto, c.empresa, c.nprod) != c.lido)
            throw db::Error(Sc("A composição do produto %1 foi alterada em outro terminal. Nada foi gravado: feche a composição e "
                               "abra-a novamente.").arg(c.nprod));
        db::execute(db, Sc("delete from iprodup where empresa = :pempresa and nprodorigi = :nprod"),
                    {{Sc("pempresa"), c.empresa}, {Sc("nprod"), c.nprod}});
        for (documentos::Linha& l : linhas) {
            db::Record r(db, Sc("IPRODUP"), Sc("IDIPRODUP"), Sc("GEN_IPRODUP_ID"));
            if (l.id.isValid())
                r.setValue(Sc("IDIPRODUP"), l.id);
            r.setValue(Sc("EMPRESA"), c.empresa);
            r.setValue(Sc("NPRODORIGI"), c.nprod);
            r.setValue(Sc("NPROD"), l.codigo);
            r.setValue(Sc("DESCRICAO"), l.descricao);
            r.setValue(Sc("UN"), l.extras.value(Sc("UN")));
            r.setValue(Sc("QTDE"), documentos::coluna(l.qtde));
            r.setValue(Sc("OBS"), l.obs.isEmpty() ? QVariant() : QVariant(l.obs));
            l.id = r.insert();
        }
        // the stock another terminal moves meanwhile is not this dialog's to write
        db::execute(db, Sc("update produtos set qtdeproducao = :q, producaoescolha = :e where idproduto = :id"),
                    {{Sc("q"), c.qtdeproducao ? documentos::coluna(c.qtdeproducao->arredondado(3)) : QVariant()},
                     {Sc("e"), c.escolha ? Sc("S") : Sc("N")},
                     {Sc("id"), c.idproduto}});
        // what the next save of this copy compares against: what it has just written
        c.lido = retrato_composicao(db, c.idproduto, c.empresa, c.nprod);
    });
    c.linhas = std::move(linhas);
}

} // namespace producao
