#include "fiscal/sped/sped.h"
#include "platform/ini/Gravacao.h"

#include "fiscal/livros/livros.h"

#include <QSaveFile>
#include <map>

using namespace Qt::StringLiterals;

namespace sped {

namespace {

// Where a layout version first has a field or a record (code of the version).
constexpr int kMesRef = 3;      // E116/E250 MES_REF
constexpr int k1010 = 4;        // record 1010
constexpr int kMotInv = 6;      // H005 MOT_INV
constexpr int kBlocoK = 9;      // block K
constexpr int kVlItemIr = 9;    // H010 VL_ITEM_IR
constexpr int kCest = 11;       // 0200 CEST

QString data(const QDate& d)
{
    return d.isValid() ? d.toString(u"ddMMyyyy"_s) : QString();
}

// The sizes of the text fields of each record, by position after REG, from the version on which
// they hold (the guide's tables, chapter III); 0 where the guide sets none. Numbers and dates are
// written within their sizes by their own rules.
struct Tamanhos
{
    int desde;
    std::vector<int> campos;
};

const std::map<QString, std::vector<Tamanhos>>& tabela()
{
    static const std::map<QString, std::vector<Tamanhos>> t = {
        {u"0000"_s, {{1, {3, 1, 8, 8, 100, 14, 11, 2, 14, 7, 0, 9, 1, 1}}}},
        {u"0005"_s, {{1, {60, 8, 60, 0, 60, 60, 11, 11, 0}}}},
        {u"0100"_s, {{1, {100, 11, 15, 14, 8, 60, 0, 60, 60, 11, 11, 0, 7}}}},
        {u"0150"_s, {{1, {60, 100, 5, 14, 11, 14, 7, 9, 60, 0, 60, 60}}}},
        {u"0190"_s, {{1, {6, 0}}}},
        // COD_LST: the service list's item "9999" until the code "99.99" of 2017
        {u"0200"_s, {{1, {60, 0, 0, 60, 6, 2, 8, 3, 2, 4, 0}}, {kCest, {60, 0, 0, 60, 6, 2, 8, 3, 2, 5, 0, 7}}}},
        {u"C100"_s, {{1, {1, 1, 60, 2, 2, 3, 9, 44}}}},
        {u"C170"_s, {{1, {3, 60, 0, 0, 6, 0, 0, 1, 3, 4, 10, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2}}}},
        {u"C190"_s, {{1, {3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 6}}}},
        {u"E116"_s, {{1, {3, 0, 0, 0, 15, 1, 0, 0, 6}}}},
        {u"E200"_s, {{1, {2}}}},
        {u"E250"_s, {{1, {3, 0, 0, 0, 15, 1, 0, 0, 6}}}},
        {u"E510"_s, {{1, {4, 2}}}},
        {u"H005"_s, {{1, {0, 0, 2}}}},
        {u"H010"_s, {{1, {60, 6, 0, 0, 0, 1, 60}}}},
        {u"1010"_s, {{1, {1, 1, 1, 1, 1, 1, 1, 1, 1}}}},
        {u"9900"_s, {{1, {4}}}},
    };
    return t;
}

const std::vector<int>* tamanhos(const QString& reg, int versao)
{
    const auto it = tabela().find(reg);
    if (it == tabela().end())
        return nullptr;
    const std::vector<int>* r = nullptr;
    for (const Tamanhos& x : it->second)
        if (x.desde <= versao)
            r = &x.campos;
    return r;
}

class Registro
{
public:
    Registro(const QString& reg, int versao) : tamanhos_(tamanhos(reg, versao)) { campos_ << reg; }
    // a text longer than its field is cut to it: the receiving program refuses the whole file
    Registro& t(const QString& v)
    {
        QString x = limpa(v);
        const size_t pos = size_t(campos_.size()) - 1;
        if (tamanhos_ && pos < tamanhos_->size() && (*tamanhos_)[pos] > 0 && x.size() > (*tamanhos_)[pos])
            x = x.left((*tamanhos_)[pos]).trimmed();
        campos_ << x;
        return *this;
    }
    Registro& i(qlonglong v) { campos_ << QString::number(v); return *this; }
    Registro& d(const QDate& v) { campos_ << data(v); return *this; }
    Registro& n(const Decimal& v, int casas) { campos_ << numero(v, casas); return *this; }
    Registro& n(const std::optional<Decimal>& v, int casas) { campos_ << (v ? numero(*v, casas) : QString()); return *this; }
    Registro& vazio() { campos_ << QString(); return *this; }
    QString reg() const { return campos_.front(); }
    QString linha() const { return u'|' + campos_.join(u'|') + u'|'; }

private:
    const std::vector<int>* tamanhos_;
    QStringList campos_;
};

// The lines of one block with the count of each record type, in the order they first appear.
class Blocos
{
public:
    void poe(const Registro& r)
    {
        linhas_ << r.linha();
        ++bloco_;
        const QString reg = r.reg();
        auto it = contagem_.find(reg);
        if (it == contagem_.end()) {
            ordem_ << reg;
            contagem_[reg] = 1;
        } else {
            ++it->second;
        }
    }
    // block 0's count starts at 0000, before its opening record
    void abre(const QString& letra, bool comDados)
    {
        if (letra != u"0"_s)
            bloco_ = 0;
        poe(Registro(letra + u"001"_s, 0).i(comDados ? 0 : 1));
    }
    void fecha(const QString& letra) { poe(Registro(letra + u"990"_s, 0).i(bloco_ + 1)); }
    void fim()
    {
        bloco_ = 0;
        poe(Registro(u"9001"_s, 0).i(0));
        QStringList tipos = ordem_;
        tipos << u"9900"_s << u"9990"_s << u"9999"_s;
        const qsizetype n9900 = tipos.size();
        for (const QString& t : tipos) {
            qlonglong q = contagem_.count(t) ? contagem_[t] : 0;
            if (t == u"9900"_s)
                q = n9900;
            else if (t == u"9990"_s || t == u"9999"_s)
                q = 1;
            poe(Registro(u"9900"_s, 0).t(t).i(q));
        }
        poe(Registro(u"9990"_s, 0).i(bloco_ + 2));
        poe(Registro(u"9999"_s, 0).i(linhas_.size() + 1));
    }
    const QStringList& linhas() const { return linhas_; }

private:
    QStringList linhas_;
    QStringList ordem_;
    std::map<QString, qlonglong> contagem_;
    qlonglong bloco_ = 0;
};

void bloco0(Blocos& b, const Arquivo& a)
{
    const int v = a.abertura.versao;
    const Abertura& o = a.abertura;
    b.poe(Registro(u"0000"_s, v)
              .t(QString::number(o.versao).rightJustified(3, u'0'))
              .i(o.finalidade)
              .d(o.inicio)
              .d(o.fim)
              .t(o.nome)
              .t(o.cnpj)
              .t(o.cpf)
              .t(o.uf)
              .t(o.ie)
              .t(o.cod_mun)
              .t(o.im)
              .t(o.suframa)
              .t(o.perfil)
              .i(o.atividade));
    b.abre(u"0"_s, true);
    const Complemento& c = a.complemento;
    b.poe(Registro(u"0005"_s, v).t(c.fantasia).t(c.cep).t(c.end).t(c.num).t(c.complemento).t(c.bairro).t(c.fone).t(c.fax).t(c.email));
    const Contador& k = a.contador;
    b.poe(Registro(u"0100"_s, v)
              .t(k.nome).t(k.cpf).t(k.crc).t(k.cnpj).t(k.cep).t(k.end).t(k.num).t(k.complemento).t(k.bairro)
              .t(k.fone).t(k.fax).t(k.email).t(k.cod_mun));
    for (const Participante& p : a.participantes)
        b.poe(Registro(u"0150"_s, v)
                  .t(p.cod).t(p.nome).t(p.cod_pais).t(p.cnpj).t(p.cpf).t(p.ie).t(p.cod_mun).t(p.suframa)
                  .t(p.end).t(p.num).t(p.complemento).t(p.bairro));
    for (const Unidade& u : a.unidades)
        b.poe(Registro(u"0190"_s, v).t(u.unid).t(u.descr));
    for (const Item& i : a.itens) {
        Registro r(u"0200"_s, v);
        r.t(i.cod).t(i.descr).t(i.cod_barra).vazio().t(i.unid).t(i.tipo).t(i.ncm).vazio().t(i.cod_gen).t(i.cod_lst)
            .n(i.aliq_icms, 2);
        if (o.versao >= kCest)
            r.t(i.cest);
        b.poe(r);
    }
    b.fecha(u"0"_s);
}

void blocoC(Blocos& b, const Arquivo& a)
{
    const int v = a.abertura.versao;
    b.abre(u"C"_s, !a.documentos.empty());
    for (const Documento& d : a.documentos) {
        Registro r(u"C100"_s, v);
        r.i(d.ind_oper).i(d.ind_emit);
        if (d.cancelado) {
            r.vazio().t(d.cod_mod).t(d.cod_sit).t(d.ser).t(d.num_doc).t(d.chv_nfe);
            for (int k = 0; k < 20; ++k)
                r.vazio();
            b.poe(r);
            continue;
        }
        r.t(d.cod_part).t(d.cod_mod).t(d.cod_sit).t(d.ser).t(d.num_doc).t(d.chv_nfe).d(d.dt_doc).d(d.dt_e_s)
            .n(d.vl_doc, 2).i(d.ind_pgto).n(d.vl_desc, 2).n(d.vl_abat_nt, 2).n(d.vl_merc, 2).i(d.ind_frt)
            .n(d.vl_frt, 2).n(d.vl_seg, 2).n(d.vl_out_da, 2).n(d.vl_bc_icms, 2).n(d.vl_icms, 2)
            .n(d.vl_bc_icms_st, 2).n(d.vl_icms_st, 2).n(d.vl_ipi, 2).n(d.vl_pis, 2).n(d.vl_cofins, 2)
            .n(d.vl_pis_st, 2).n(d.vl_cofins_st, 2);
        b.poe(r);
        for (const ItemDocumento& i : d.itens)
            b.poe(Registro(u"C170"_s, v)
                      .t(QString::number(i.num).rightJustified(3, u'0')).t(i.cod_item).t(i.descr).n(i.qtd, 5).t(i.unid)
                      .n(i.vl_item, 2).n(i.vl_desc, 2).t(i.ind_mov).t(i.cst_icms).t(i.cfop).vazio()
                      .n(i.vl_bc_icms, 2).n(i.aliq_icms, 2).n(i.vl_icms, 2).n(i.vl_bc_icms_st, 2).n(i.aliq_st, 2)
                      .n(i.vl_icms_st, 2).t(i.ind_apur).t(i.cst_ipi).t(i.cod_enq).n(i.vl_bc_ipi, 2).n(i.aliq_ipi, 2)
                      .n(i.vl_ipi, 2).t(i.cst_pis).n(i.vl_bc_pis, 2).n(i.aliq_pis, 4).n(i.quant_bc_pis, 3)
                      .n(i.aliq_pis_r, 4).n(i.vl_pis, 2).t(i.cst_cofins).n(i.vl_bc_cofins, 2).n(i.aliq_cofins, 4)
                      .n(i.quant_bc_cofins, 3).n(i.aliq_cofins_r, 4).n(i.vl_cofins, 2).t(i.cod_cta));
        for (const Analitico& g : d.analiticos)
            b.poe(Registro(u"C190"_s, v)
                      .t(g.cst_icms).t(g.cfop).n(g.aliq_icms, 2).n(g.vl_opr, 2).n(g.vl_bc_icms, 2).n(g.vl_icms, 2)
                      .n(g.vl_bc_icms_st, 2).n(g.vl_icms_st, 2).n(g.vl_red_bc, 2).n(g.vl_ipi, 2).vazio());
    }
    b.fecha(u"C"_s);
}

void obrigacao(Blocos& b, const QString& reg, const Obrigacao& o, int versao)
{
    Registro r(reg, versao);
    r.t(o.cod_or).n(o.vl_or, 2).d(o.dt_vcto).t(o.cod_rec).t(o.num_proc).t(o.ind_proc).t(o.proc).t(o.txt_compl);
    if (versao >= kMesRef)
        r.t(o.mes_ref);
    b.poe(r);
}

void blocoE(Blocos& b, const Arquivo& a)
{
    const int v = a.abertura.versao;
    b.abre(u"E"_s, true);
    b.poe(Registro(u"E100"_s, v).d(a.abertura.inicio).d(a.abertura.fim));
    const ApuracaoIcms& e = a.icms;
    b.poe(Registro(u"E110"_s, v)
              .n(e.vl_tot_debitos, 2).n(e.vl_aj_debitos, 2).n(e.vl_tot_aj_debitos, 2).n(e.vl_estornos_cred, 2)
              .n(e.vl_tot_creditos, 2).n(e.vl_aj_creditos, 2).n(e.vl_tot_aj_creditos, 2).n(e.vl_estornos_deb, 2)
              .n(e.vl_sld_credor_ant, 2).n(e.vl_sld_apurado, 2).n(e.vl_tot_ded, 2).n(e.vl_icms_recolher, 2)
              .n(e.vl_sld_credor_transportar, 2).n(e.deb_esp, 2));
    for (const Obrigacao& o : e.obrigacoes)
        obrigacao(b, u"E116"_s, o, v);
    for (const ApuracaoSt& s : a.st) {
        b.poe(Registro(u"E200"_s, v).t(s.uf).d(a.abertura.inicio).d(a.abertura.fim));
        b.poe(Registro(u"E210"_s, v)
                  .i(s.ind_mov_st).n(s.vl_sld_cred_ant_st, 2).n(s.vl_devol_st, 2).n(s.vl_ressarc_st, 2)
                  .n(s.vl_out_cred_st, 2).n(s.vl_aj_creditos_st, 2).n(s.vl_retencao_st, 2).n(s.vl_out_deb_st, 2)
                  .n(s.vl_aj_debitos_st, 2).n(s.vl_sld_dev_ant_st, 2).n(s.vl_deducoes_st, 2).n(s.vl_icms_recol_st, 2)
                  .n(s.vl_sld_cred_st_transportar, 2).n(s.deb_esp_st, 2));
        for (const Obrigacao& o : s.obrigacoes)
            obrigacao(b, u"E250"_s, o, v);
    }
    const ApuracaoIpi& p = a.ipi;
    b.poe(Registro(u"E500"_s, v).i(p.ind_apur).d(a.abertura.inicio).d(a.abertura.fim));
    for (const ApuracaoIpiCfop& c : p.cfops)
        b.poe(Registro(u"E510"_s, v).t(c.cfop).t(c.cst_ipi).n(c.vl_cont_ipi, 2).n(c.vl_bc_ipi, 2).n(c.vl_ipi, 2));
    b.poe(Registro(u"E520"_s, v)
              .n(p.vl_sd_ant_ipi, 2).n(p.vl_deb_ipi, 2).n(p.vl_cred_ipi, 2).n(p.vl_od_ipi, 2).n(p.vl_oc_ipi, 2)
              .n(p.vl_sc_ipi, 2).n(p.vl_sd_ipi, 2));
    b.fecha(u"E"_s);
}

void blocoH(Blocos& b, const Arquivo& a)
{
    const int v = a.abertura.versao;
    b.abre(u"H"_s, a.inventario.has_value());
    if (const auto& inv = a.inventario) {
        Registro h(u"H005"_s, v);
        h.d(inv->dt_inv).n(inv->vl_inv, 2);
        if (v >= kMotInv)
            h.t(inv->mot_inv);
        b.poe(h);
        for (const ItemInventario& i : inv->itens) {
            if (i.qtd.negativo())
                throw Recusa(u"O item %1 tem estoque negativo (%2): o inventário (registro H010, campo QTD) não "
                             u"aceita quantidade negativa."_s.arg(i.cod_item, i.qtd.curto()));
            if (i.vl_item.negativo() || i.vl_unit.negativo())
                throw Recusa(u"O item %1 tem valor negativo: o inventário (registro H010, campo VL_ITEM) não "
                             u"aceita valor negativo."_s.arg(i.cod_item));
            Registro r(u"H010"_s, v);
            r.t(i.cod_item).t(i.unid).n(i.qtd, 3).n(i.vl_unit, 6).n(i.vl_item, 2).i(i.ind_prop).t(i.cod_part)
                .t(i.txt_compl).t(i.cod_cta);
            if (v >= kVlItemIr)
                r.vazio();
            b.poe(r);
        }
    }
    b.fecha(u"H"_s);
}

} // namespace

QStringList versoes()
{
    QStringList r;
    for (int i = 0; i <= 10; ++i)
        r << u"1.%1"_s.arg(i, 2, 10, QChar(u'0'));
    return r;
}

int codigo_versao(const QString& versao)
{
    const qsizetype i = versoes().indexOf(versao.trimmed());
    return i < 0 ? 0 : int(i) + 1;
}

QString limpa(const QString& t)
{
    QString r = livros::texto_latin1(t);
    if (r.contains(u'|'))
        r.remove(u'|');
    return r.trimmed();
}

QString numero(const Decimal& v, int casas)
{
    return v.texto(casas);
}

QStringList linhas(const Arquivo& a)
{
    if (a.abertura.versao < 1 || a.abertura.versao > 11)
        throw Recusa(u"Versão do leiaute não suportada."_s);
    Blocos b;
    bloco0(b, a);
    blocoC(b, a);
    b.abre(u"D"_s, false);
    b.fecha(u"D"_s);
    blocoE(b, a);
    b.abre(u"G"_s, false);
    b.fecha(u"G"_s);
    blocoH(b, a);
    if (a.abertura.versao >= kBlocoK) {
        b.abre(u"K"_s, false);
        b.fecha(u"K"_s);
    }
    const bool tem1010 = a.abertura.versao >= k1010;
    b.abre(u"1"_s, tem1010);
    if (tem1010) {
        const int v = a.abertura.versao;
        const Indicadores1010& i = a.indicadores;
        b.poe(Registro(u"1010"_s, v).t(i.exp).t(i.ccrf).t(i.comb).t(i.usina).t(i.va).t(i.ee).t(i.cart).t(i.form).t(i.aer));
    }
    b.fecha(u"1"_s);
    b.fim();
    return b.linhas();
}

QByteArray bytes(const QStringList& linhas)
{
    QByteArray r;
    for (const QString& l : linhas) {
        r += l.toLatin1();
        r += "\r\n";
    }
    return r;
}

std::optional<QString> grava(const QString& caminho, const QStringList& linhas)
{
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return ini::nao_gravou(f, caminho);
    f.write(bytes(linhas));
    if (!f.commit())
        return ini::nao_gravou(f, caminho);
    return std::nullopt;
}

} // namespace sped
